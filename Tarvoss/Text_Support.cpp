/*
 * Trims, counts and shortens UTF-8 text without splitting a code point. The bytes are not
 * validated: a character starts at any byte that is not of the form 10xxxxxx.
 */
#include "Text_Support.h"

namespace Text_Support {

namespace {
constexpr bool Is_Continuation(char8_t c) { return (c & 0xC0) == 0x80; }
}

std::u8string_view Trimmed(std::u8string_view text) {
    const auto first = text.find_first_not_of(u8' ');
    if (first == std::u8string_view::npos) return {};
    const auto last = text.find_last_not_of(u8' ');
    return text.substr(first, last - first + 1);
}

void Trim(std::u8string& text) {
    const auto last = text.find_last_not_of(u8' ');
    if (last == std::u8string::npos) {
        text.clear();
        return;
    }
    text.erase(last + 1);
    // The text holds a non-space by now, so the search cannot come back with npos.
    text.erase(0, text.find_first_not_of(u8' '));
}

std::size_t Character_Count(std::u8string_view text) {
    std::size_t count = 0;
    for (const char8_t c : text) count += Is_Continuation(c) ? 0u : 1u;
    return count;
}

std::optional<std::u8string_view> Without_Last_Characters(std::u8string_view text, std::size_t n) {
    std::size_t end = text.size();
    for (std::size_t removed = 0; removed < n; ++removed) {
        if (end == 0) return std::nullopt;
        // For a two-byte character at the end, this steps onto its second byte and the loop below
        // moves on to its first.
        --end;
        while (end > 0 && Is_Continuation(text[end])) --end;
    }
    return text.substr(0, end);
}

}  // namespace Text_Support
