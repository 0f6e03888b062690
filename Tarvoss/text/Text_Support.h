// UTF-8 text helpers; the only place that knows how UTF-8 is built.
// A "character" is a code point as a standard decoder reads the bytes: a
// stray byte, or the start of a sequence cut short, counts as one, as the
// U+FFFD that such a decoder puts in its place. Only U+0020 counts as a
// space for trimming (tabs and other white space stay).
#ifndef TARVOSS_TEXT_SUPPORT_H
#define TARVOSS_TEXT_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Text_Support {

// Inline: every line is trimmed.
inline std::u8string_view Without_Leading_Spaces(std::u8string_view text) {
    std::size_t spaces = 0;
    while (spaces < text.size() && text[spaces] == u8' ') ++spaces;
    text.remove_prefix(spaces);
    return text;
}
inline std::u8string_view Without_Trailing_Spaces(std::u8string_view text) {
    std::size_t spaces = 0;
    while (spaces < text.size() && text[text.size() - 1 - spaces] == u8' ') ++spaces;
    text.remove_suffix(spaces);
    return text;
}
inline std::u8string_view Trimmed(std::u8string_view text) {
    return Without_Trailing_Spaces(Without_Leading_Spaces(text));
}
void Trim(std::u8string& text);

// Bytes of the character at the front; 0 for an empty text.
std::size_t Character_Size(std::u8string_view text);

std::size_t Character_Count(std::u8string_view text);

// Counts the characters of a text that arrives in pieces; a character cut
// between two pieces counts once.
class Character_Counter {
public:
    void Add(std::u8string_view piece);
    // For a piece known to hold ASCII only (no byte above 0x7F): one
    // character a byte, and a sequence cut short before it ends there.
    void Add_Ascii(std::size_t bytes) {
        if (bytes == 0) return;
        count_ += bytes;
        pending_ = 0;
    }
    std::uint64_t Count() const { return count_; }

private:
    std::uint64_t count_ = 0;
    // The open sequence: how many bytes it still takes, and the range its
    // next one must lie in.
    unsigned pending_ = 0;
    char8_t low_ = 0;
    char8_t high_ = 0;
};

// The first n characters, or the whole text when it has fewer.
std::u8string_view First_Characters(std::u8string_view text, std::size_t n);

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
