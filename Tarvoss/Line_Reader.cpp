#include "Line_Reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "Text_Support.h"

namespace {

constexpr char8_t kByteOrderMark[] = u8"\uFEFF";
constexpr std::size_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;

// One stretch of a line, up to its end or the buffer's.
struct Piece {
    std::u8string_view text;
    bool ascii;  // no byte above 0x7F
};

// A line as its pieces arrive: the kept start of its text from its first
// non-space on, and its characters. The text keeps its size from the line
// before until the end, so lines of one length are copied without resizing.
class Line_Tally {
public:
    explicit Line_Tally(std::u8string& text) : text_(text) {}

    void Add(Piece piece) {
        std::u8string_view text = piece.text;
        if (!content_) {
            text = Text_Support::Without_Leading_Spaces(text);
            if (text.empty()) return;
            content_ = true;
        }
        if (piece.ascii)
            counter_.Add_Ascii(text.size());
        else
            counter_.Add(text);
        const std::size_t spaces = text.size() - Text_Support::Without_Trailing_Spaces(text).size();
        trailing_spaces_ = spaces == text.size() ? trailing_spaces_ + spaces : spaces;
        const std::size_t n = std::min(text.size(), Line_Reader::kKept - kept_);
        if (text_.size() < kept_ + n) text_.resize(kept_ + n);
        std::memcpy(text_.data() + kept_, text.data(), n);
        kept_ += n;
    }

    // The trimmed line's characters; the kept text loses its trailing spaces.
    std::uint64_t Finish() {
        text_.resize(Text_Support::Without_Trailing_Spaces(std::u8string_view(text_).substr(0, kept_)).size());
        return counter_.Count() - trailing_spaces_;
    }

private:
    std::u8string& text_;
    Text_Support::Character_Counter counter_;
    std::size_t kept_ = 0;
    std::uint64_t trailing_spaces_ = 0;
    bool content_ = false;
};

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Non-zero when some byte of x is zero; only the lowest flagged byte is
// sure to be one, and it is the first in memory.
constexpr std::uint64_t Zero_Byte(std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; }

// The bytes from p up to the first CR or LF, or to stop; eight at a time.
Piece Up_To_Line_End(const char8_t* const start, const char8_t* const stop) {
    const char8_t* p = start;
    std::uint64_t seen = 0;
    for (; stop - p >= 8; p += 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        const std::uint64_t ends = Zero_Byte(x ^ (kOnes * u8'\n')) | Zero_Byte(x ^ (kOnes * u8'\r'));
        if (ends) {
            const int before = std::countr_zero(ends) / 8;
            seen |= x & ((std::uint64_t{1} << (before * 8)) - 1);
            p += before;
            return {{start, static_cast<std::size_t>(p - start)}, (seen & kHighBits) == 0};
        }
        seen |= x;
    }
    for (; p < stop && *p != u8'\n' && *p != u8'\r'; ++p) seen |= *p;
    return {{start, static_cast<std::size_t>(p - start)}, (seen & kHighBits) == 0};
}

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
    if (at_start_) {
        at_start_ = false;
        if (got >= kByteOrderMarkSize && std::memcmp(buffer_.get(), kByteOrderMark, kByteOrderMarkSize) == 0) {
            begin_ = kByteOrderMarkSize;
            if (begin_ == end_) return Fill();
        }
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

void Line_Reader::Read_Line(std::u8string& text, std::uint64_t& characters) {
    Skip_Pending_Line_Feed();
    Line_Tally line(text);
    while (begin_ < end_ || Fill()) {
        const char8_t* const stop = buffer_.get() + end_;
        const Piece piece = Up_To_Line_End(buffer_.get() + begin_, stop);
        line.Add(piece);
        begin_ += piece.text.size();
        if (begin_ < end_) {
            after_carriage_return_ = buffer_[begin_] == u8'\r';
            ++begin_;
            break;
        }
    }
    characters = line.Finish();
}
