// Reads a text file line by line. A line ends at CR, CR LF or LF; the last
// may lack one. A UTF-8 byte order mark at the very start of the input is
// no part of the first line. Memory stays fixed whatever the line lengths:
// only the first kKept bytes of a line's trimmed text are handed out, more
// than any record needs, while its length is still counted in full. A line
// is handed out where it lies in the read buffer; only one that spans two
// reads is copied.
#ifndef TARVOSS_LINE_READER_H
#define TARVOSS_LINE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class Line_Reader {
public:
    // A record is at most 11 + 2 * 255 characters; the rest of a line is never read.
    static constexpr std::size_t kKept = 1024;

    explicit Line_Reader(std::FILE* input);

    // True once every character has been read, or reading failed.
    bool At_End();
    bool Failed() const { return failed_; }
    // False until the input delivered a byte, a byte order mark included.
    bool Any_Bytes() const { return !at_start_; }

    // The next line without its line end and its leading and trailing
    // U+0020, and that trimmed line's length in characters. The text holds
    // until the next call of Read_Line or At_End.
    std::u8string_view Read_Line(std::uint64_t& characters);
    // Of the line Read_Line handed out last: the spaces cut from its front,
    // and the 1-based column of the first character past the kKept bytes
    // handed out that is no space, tab or DOS end-of-file mark (0 if none).
    std::uint64_t Leading_Spaces() const { return leading_spaces_; }
    std::uint64_t Text_Past_Kept() const { return text_past_kept_; }

    // After At_End said false: the bytes read and not yet handed out, the
    // next line first, with Clean_Record::kReadAhead readable bytes after
    // them. Skip_Line passes over a line of that many bytes whose line end
    // follows it inside the window.
    std::u8string_view Window() const { return {buffer_.get() + begin_, end_ - begin_}; }
    void Skip_Line(std::size_t size) {
        after_carriage_return_ = buffer_[begin_ + size] == u8'\r';
        begin_ += size + 1;
    }

private:
    static constexpr std::size_t kBuffer = 64 * 1024;

    bool Fill();
    void Skip_Pending_Line_Feed();

    std::FILE* input_;
    std::unique_ptr<char8_t[]> buffer_;
    std::u8string spanning_;  // the kept start of a line that spans reads
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool at_start_ = true;
    bool after_carriage_return_ = false;
    bool exhausted_ = false;
    bool failed_ = false;
    std::uint64_t leading_spaces_ = 0;
    std::uint64_t text_past_kept_ = 0;
};

#endif
