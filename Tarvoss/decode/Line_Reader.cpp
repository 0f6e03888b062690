#include "Line_Reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "Clean_Record.h"
#include "text/Text_Support.h"

namespace {

constexpr char8_t kByteOrderMark[] = u8"\uFEFF";
constexpr std::size_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;

// One stretch of a line, up to its end or the buffer's.
struct Piece {
    std::u8string_view text;
    bool ascii;  // no byte above 0x7F
};

// A line as its pieces arrive: its characters, and its text from the first
// non-space on. A line in one piece stays where it is; a piece that the end
// of the buffer cuts off is copied before the buffer is read again.
class Line_Tally {
public:
    explicit Line_Tally(std::u8string& spanning) : spanning_(spanning) { spanning_.clear(); }

    void Add(Piece piece, bool cut_by_buffer) {
        std::u8string_view text = piece.text;
        if (bytes_ == 0) {
            text = Text_Support::Without_Leading_Spaces(text);
            leading_spaces_ += piece.text.size() - text.size();
            if (text.empty()) return;
        }
        if (bytes_ + text.size() > Line_Reader::kKept && text_past_kept_ == 0) Look_Past_Kept(text);
        if (piece.ascii)
            counter_.Add_Ascii(text.size());
        else
            counter_.Add(text);
        bytes_ += text.size();
        const std::size_t spaces = text.size() - Text_Support::Without_Trailing_Spaces(text).size();
        trailing_spaces_ = spaces == text.size() ? trailing_spaces_ + spaces : spaces;
        if (spanning_.empty() && !cut_by_buffer) {
            whole_ = text;
            return;
        }
        spanning_.append(text.substr(0, Line_Reader::kKept - std::min(spanning_.size(), Line_Reader::kKept)));
    }

    // A record ends long before kKept; what a longer line holds after it
    // is never handed out, but whether it is text is still wanted.
    void Look_Past_Kept(std::u8string_view text) {
        const std::size_t from = bytes_ >= Line_Reader::kKept ? 0 : static_cast<std::size_t>(Line_Reader::kKept - bytes_);
        const std::size_t at = text.find_first_not_of(u8" \t\x1A", from);
        if (at == std::u8string_view::npos) return;
        text_past_kept_ = leading_spaces_ + counter_.Count() + Text_Support::Character_Count(text.substr(0, at)) + 1;
    }

    std::uint64_t Leading_Spaces() const { return leading_spaces_; }
    std::uint64_t Text_Past_Kept() const { return text_past_kept_; }

    // The trimmed line, at most kKept bytes of it, and its characters.
    std::u8string_view Finish(std::uint64_t& characters) {
        characters = counter_.Count() - trailing_spaces_;
        const auto trimmed = static_cast<std::size_t>(std::min<std::uint64_t>(bytes_ - trailing_spaces_, Line_Reader::kKept));
        if (spanning_.empty()) return whole_.substr(0, trimmed);
        spanning_.resize(std::min(spanning_.size(), trimmed));
        return spanning_;
    }

private:
    std::u8string& spanning_;
    std::u8string_view whole_;
    Text_Support::Character_Counter counter_;
    std::uint64_t bytes_ = 0;  // from the first non-space on
    std::uint64_t trailing_spaces_ = 0;
    std::uint64_t leading_spaces_ = 0;
    std::uint64_t text_past_kept_ = 0;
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

// The bytes read ahead past the buffer are cleared once; whatever they
// and the rest past a short read hold, the decoder ignores them.
Line_Reader::Line_Reader(std::FILE* input) : input_(input), buffer_(new char8_t[kBuffer + Clean_Record::kReadAhead]) {
    std::memset(buffer_.get() + kBuffer, 0, Clean_Record::kReadAhead);
}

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

std::u8string_view Line_Reader::Read_Line(std::uint64_t& characters) {
    Skip_Pending_Line_Feed();
    Line_Tally line(spanning_);
    while (begin_ < end_ || Fill()) {
        const Piece piece = Up_To_Line_End(buffer_.get() + begin_, buffer_.get() + end_);
        begin_ += piece.text.size();
        const bool ends_here = begin_ < end_;
        line.Add(piece, !ends_here);
        if (ends_here) {
            after_carriage_return_ = buffer_[begin_] == u8'\r';
            ++begin_;
            break;
        }
    }
    leading_spaces_ = line.Leading_Spaces();
    text_past_kept_ = line.Text_Past_Kept();
    return line.Finish(characters);
}
