// UTF-8 inside the program, UTF-16 at the Windows API: converted here only.
#ifndef TARVOSS_WIN32_WIDE_TEXT_H
#define TARVOSS_WIN32_WIDE_TEXT_H

#include <string>
#include <string_view>

namespace Wide_Text {

std::wstring From_Utf8(std::u8string_view text);
std::u8string To_Utf8(std::wstring_view text);

}  // namespace Wide_Text

#endif
