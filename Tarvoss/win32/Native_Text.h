// UTF-8 inside the program, UTF-16 at the Windows API: converted here only.
#ifndef TARVOSS_WIN32_NATIVE_TEXT_H
#define TARVOSS_WIN32_NATIVE_TEXT_H

#include <string>
#include <string_view>

namespace Native_Text {

std::wstring From_Utf8(std::u8string_view text);
std::u8string To_Utf8(std::wstring_view text);

}  // namespace Native_Text

#endif
