#include "Line_Reader.h"

#include <algorithm>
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

void Line_Reader::Read_Line(std::u8string& text, std::uint64_t& characters) {
    text.clear();
    Skip_Pending_Line_Feed();
    Line_Tally tally{text};
    while (begin_ < end_ || Fill()) {
        const char8_t* const start = buffer_.get() + begin_;
        const char8_t* const stop = buffer_.get() + end_;
        const char8_t* p = start;
        std::size_t continuation_bytes = 0;
        while (p < stop && *p != u8'\n' && *p != u8'\r') {
            continuation_bytes += (*p & 0xC0) == 0x80;
            ++p;
        }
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
