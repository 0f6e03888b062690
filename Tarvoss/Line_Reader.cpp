#include "Line_Reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace {

// What is known of a line while its pieces arrive.
struct Line_Tally {
    std::u8string& text;
    std::uint64_t characters = 0;
    std::uint64_t leading_spaces = 0;
    std::uint64_t trailing_spaces = 0;
    bool content = false;

    void Add(std::u8string_view piece, std::size_t piece_characters) {
        characters += piece_characters;
        if (!content) {
            const std::size_t spaces = std::min(piece.find_first_not_of(u8' '), piece.size());
            leading_spaces += spaces;
            piece.remove_prefix(spaces);
            if (piece.empty()) return;
            content = true;
        }
        const auto last = piece.find_last_not_of(u8' ');
        const std::size_t spaces = last == std::u8string_view::npos ? piece.size() : piece.size() - last - 1;
        trailing_spaces = spaces == piece.size() ? trailing_spaces + spaces : spaces;
        const std::size_t room = Line_Reader::kKept - std::min(text.size(), Line_Reader::kKept);
        text.append(piece.substr(0, room));
    }
};

}  // namespace

Line_Reader::Line_Reader(std::FILE* input) : input_(input), buffer_(new char8_t[kBuffer]) {}

bool Line_Reader::Fill() {
    if (exhausted_ || failed_) return false;
    const std::size_t got = std::fread(buffer_.get(), 1, kBuffer, input_);
    begin_ = 0;
    end_ = got;
    if (got == 0) {
        exhausted_ = true;
        failed_ = std::ferror(input_) != 0;
        return false;
    }
    return true;
}

void Line_Reader::Skip_Pending_Line_Feed() {
    if (!after_carriage_return_) return;
    if (begin_ == end_ && !Fill()) return;
    after_carriage_return_ = false;
    if (buffer_[begin_] == u8'\n') ++begin_;
}

bool Line_Reader::At_End() {
    Skip_Pending_Line_Feed();
    return begin_ == end_ && !Fill();
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Non-zero when some byte of x is zero.
constexpr std::uint64_t Zero_Byte(std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; }

// The UTF-8 continuation bytes (10xxxxxx) of a word, one high bit each.
constexpr std::uint64_t Continuations(std::uint64_t x) { return x & ~(x << 1) & kHighBits; }

// The first CR or LF at or after p, counting the UTF-8 continuation bytes
// before it; eight bytes at a time.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline const char8_t* Find_Line_End(const char8_t* p, const char8_t* const stop, std::size_t& continuation_bytes) {
    for (; stop - p >= 8; p += 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        const std::uint64_t ends = Zero_Byte(x ^ (kOnes * u8'\n')) | Zero_Byte(x ^ (kOnes * u8'\r'));
        const std::uint64_t continuations = Continuations(x);
        if (ends) {
            // Only the lowest flagged byte is exact, and it is the first in memory.
            const int before = std::countr_zero(ends) / 8;
            const std::uint64_t below = (std::uint64_t{1} << (before * 8)) - 1;
            if (continuations & below)
                continuation_bytes += static_cast<std::size_t>(std::popcount(continuations & below));
            return p + before;
        }
        if (continuations) continuation_bytes += static_cast<std::size_t>(std::popcount(continuations));
    }
    for (; p < stop; ++p) {
        if (*p == u8'\n' || *p == u8'\r') break;
        continuation_bytes += (*p & 0xC0) == 0x80;
    }
    return p;
}

}  // namespace

void Line_Reader::Read_Line(std::u8string& text, std::uint64_t& characters) {
    Skip_Pending_Line_Feed();
    if (begin_ == end_ && !Fill()) {
        text.clear();
        characters = 0;
        return;
    }
    const char8_t* const start = buffer_.get() + begin_;
    const char8_t* const stop = buffer_.get() + end_;
    std::size_t continuation_bytes = 0;
    const char8_t* const p = Find_Line_End(start, stop, continuation_bytes);
    const auto length = static_cast<std::size_t>(p - start);
    if (p < stop && length > 0 && length <= kKept && start[0] != u8' ' && p[-1] != u8' ') {
        // The usual line: whole in the buffer, nothing to trim.
        text.resize(length);
        std::memcpy(text.data(), start, length);
        characters = length - continuation_bytes;
        after_carriage_return_ = *p == u8'\r';
        begin_ += length + 1;
        return;
    }
    Read_Line_In_Pieces(text, characters);
}

void Line_Reader::Read_Line_In_Pieces(std::u8string& text, std::uint64_t& characters) {
    text.clear();
    Line_Tally tally{text};
    while (begin_ < end_ || Fill()) {
        const char8_t* const start = buffer_.get() + begin_;
        const char8_t* const stop = buffer_.get() + end_;
        std::size_t continuation_bytes = 0;
        const char8_t* const p = Find_Line_End(start, stop, continuation_bytes);
        const auto length = static_cast<std::size_t>(p - start);
        tally.Add(std::u8string_view(start, length), length - continuation_bytes);
        if (p < stop) {
            after_carriage_return_ = *p == u8'\r';
            begin_ += length + 1;
            break;
        }
        begin_ = end_;
    }
    characters = tally.characters - tally.leading_spaces - tally.trailing_spaces;
    const auto last = text.find_last_not_of(u8' ');
    text.erase(last == std::u8string::npos ? 0 : last + 1);
}
