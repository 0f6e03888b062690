// UTF-8 inside the program, QString at the Qt edge: converted here only.
#ifndef TARVOSS_QT_NATIVE_TEXT_H
#define TARVOSS_QT_NATIVE_TEXT_H

#include <QString>
#include <string>
#include <string_view>

namespace Native_Text {

// Bytes that are no UTF-8 show as U+FFFD.
QString From_Utf8(std::u8string_view text);
std::u8string To_Utf8(const QString& text);

}  // namespace Native_Text

#endif
