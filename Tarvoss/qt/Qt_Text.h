// The core's UTF-8 texts at the Qt edge.
#ifndef TARVOSS_QT_TEXT_H
#define TARVOSS_QT_TEXT_H

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

// The length is passed on, so a NUL inside the text does not end it; invalid bytes become U+FFFD.
inline QString To_QString(std::u8string_view text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Copies the bytes out before the local QByteArray is destroyed.
inline std::u8string To_Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::u8string(reinterpret_cast<const char8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
}

#endif
