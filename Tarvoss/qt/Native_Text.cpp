/*
 * Converts both ways by explicit length, not up to a terminator, so a NUL inside the text does not
 * cut it short.
 */
#include "Native_Text.h"

#include <QByteArray>

namespace Native_Text {

QString From_Utf8(std::u8string_view text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u8string To_Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::u8string(reinterpret_cast<const char8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
}

}  // namespace Native_Text
