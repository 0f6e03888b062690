// UTF-8 text helpers. A "character" is a Unicode code point; only U+0020
// counts as a space for trimming (tabs and other white space stay).
#ifndef TARVOSS_TEXT_SUPPORT_H
#define TARVOSS_TEXT_SUPPORT_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Text_Support {

std::u8string_view Trimmed(std::u8string_view text);
void Trim(std::u8string& text);

// Code points; a stray byte that cannot start one counts as one.
std::size_t Character_Count(std::u8string_view text);

// The text without its last n characters, or nothing when it has fewer.
std::optional<std::u8string_view> Without_Last_Characters(std::u8string_view text, std::size_t n);

// Views between the core's UTF-8 and the char-based APIs of the C library.
inline std::string_view As_Chars(std::u8string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}
inline std::u8string_view As_Utf8(std::string_view text) {
    return {reinterpret_cast<const char8_t*>(text.data()), text.size()};
}

}  // namespace Text_Support

#endif
