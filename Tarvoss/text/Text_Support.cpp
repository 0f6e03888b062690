#include "Text_Support.h"

namespace Text_Support {

namespace {

struct Open_Sequence {
    unsigned pending = 0;  // bytes it still takes
    char8_t low = 0;       // the range its next byte must lie in
    char8_t high = 0;
};

// What a byte that starts a character asks of the bytes after it: Unicode's
// table of well-formed UTF-8, so no overlong form, no surrogate and nothing
// above U+10FFFF. ASCII and bytes that start no sequence ask for none.
constexpr Open_Sequence Started_By(char8_t lead) {
    if (lead < 0xC2) return {};
    if (lead < 0xE0) return {1, 0x80, 0xBF};
    if (lead == 0xE0) return {2, 0xA0, 0xBF};
    if (lead == 0xED) return {2, 0x80, 0x9F};
    if (lead < 0xF0) return {2, 0x80, 0xBF};
    if (lead == 0xF0) return {3, 0x90, 0xBF};
    if (lead < 0xF4) return {3, 0x80, 0xBF};
    if (lead == 0xF4) return {3, 0x80, 0x8F};
    return {};
}

// True when the byte continues the open sequence; otherwise it starts a
// character of its own, and the sequence it opens replaces the old one.
constexpr bool Continues(Open_Sequence& open, char8_t byte) {
    if (open.pending > 0 && byte >= open.low && byte <= open.high) {
        --open.pending;
        open.low = 0x80;
        open.high = 0xBF;
        return true;
    }
    open = Started_By(byte);
    return false;
}

}  // namespace

void Trim(std::u8string& text) {
    text.erase(Without_Trailing_Spaces(text).size());
    text.erase(0, text.size() - Without_Leading_Spaces(text).size());
}

std::size_t Character_Size(std::u8string_view text) {
    if (text.empty()) return 0;
    Open_Sequence open = Started_By(text.front());
    std::size_t size = 1;
    while (size < text.size() && Continues(open, text[size])) ++size;
    return size;
}

void Character_Counter::Add(std::u8string_view piece) {
    Open_Sequence open{pending_, low_, high_};
    for (const char8_t byte : piece)
        if (!Continues(open, byte)) ++count_;
    pending_ = open.pending;
    low_ = open.low;
    high_ = open.high;
}

std::size_t Character_Count(std::u8string_view text) {
    Character_Counter counter;
    counter.Add(text);
    return static_cast<std::size_t>(counter.Count());
}

std::u8string_view First_Characters(std::u8string_view text, std::size_t n) {
    std::size_t end = 0;
    for (std::size_t taken = 0; taken < n && end < text.size(); ++taken) end += Character_Size(text.substr(end));
    return text.substr(0, end);
}

std::optional<std::u8string_view> Without_Last_Characters(std::u8string_view text, std::size_t n) {
    const std::size_t count = Character_Count(text);
    if (count < n) return std::nullopt;
    return First_Characters(text, count - n);
}

}  // namespace Text_Support
