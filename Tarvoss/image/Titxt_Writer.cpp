/*
 * Write_Titxt checks the extent, then passes the pieces from Walk_Text to a Titxt_Writer, which
 * opens a section with an address line at each jump and breaks the bytes into lines of up to
 * kLineBytes. Finish writes the part-filled line, the closing q and what the buffer still holds. A
 * failed write returns false up the chain and ends the walk.
 */
#include "Titxt_Writer.h"

#include <algorithm>
#include <cstdio>

#include "Text_Buffer.h"
#include "Text_Walk.h"

namespace {

constexpr std::size_t kLineBytes = 16;

class Titxt_Writer {
public:
    explicit Titxt_Writer(Output_File& file) : text_(file) {}

    // Bytes at an address at or above the end of everything before.
    bool Data(std::uint64_t address, std::span<const std::uint8_t> bytes) {
        // started_ is needed because next_ begins at 0: data at address 0 would otherwise look
        // like a continuation and get no address line. End_Line comes first, as pending bytes
        // belong to the old section.
        if (address != next_ || !started_) {
            if (!End_Line() || !Address_Line(address)) return false;
            next_ = address;
            started_ = true;
        }
        while (!bytes.empty()) {
            const std::size_t count = std::min(kLineBytes - line_size_, bytes.size());
            std::copy_n(bytes.begin(), count, line_ + line_size_);
            line_size_ += count;
            next_ += count;
            bytes = bytes.subspan(count);
            // Lines count from the section's start, not from multiples of 16: 20 bytes at 0x208
            // make a line of 16 and leave 4 waiting.
            if (line_size_ == kLineBytes && !End_Line()) return false;
        }
        return true;
    }

    Conversion_Failure Finish() {
        char8_t* p = nullptr;
        if (End_Line() && (p = text_.Line())) {
            *p++ = u8'q';
            *p++ = u8'\r';
            *p++ = u8'\n';
            text_.Done(p);
            text_.Flush();
        }
        return text_.Failure();
    }
    const Conversion_Failure& Failure() const { return text_.Failure(); }

private:
    bool Address_Line(std::uint64_t address) {
        char8_t* p = text_.Line();
        if (!p) return false;
        char digits[16];
        // Four digits at least, more when needed: 0x200 gives @0200, 0x12345 gives @12345.
        // Text_Extent keeps addresses to eight digits, so digits has room.
        const int size = std::snprintf(digits, sizeof digits, "@%04llX\r\n", static_cast<unsigned long long>(address));
        std::copy_n(digits, size, p);
        text_.Done(p + size);
        return true;
    }
    bool End_Line() {
        if (line_size_ == 0) return true;
        char8_t* p = text_.Line();
        if (!p) return false;
        for (std::size_t i = 0; i < line_size_; ++i) {
            if (i) *p++ = u8' ';
            p = Text_Buffer::Digits(p, line_[i]);
        }
        *p++ = u8'\r';
        *p++ = u8'\n';
        text_.Done(p);
        line_size_ = 0;
        return true;
    }

    Text_Buffer text_;
    std::uint64_t next_ = 0;
    bool started_ = false;
    std::uint8_t line_[kLineBytes];
    std::size_t line_size_ = 0;
};

}  // namespace

Conversion_Failure Write_Titxt(const Image& image, Image_Span span, const Titxt_Output& format, Output_File& file) {
    std::uint64_t last = 0;
    // Only the check matters here; last is not used further.
    if (auto failure = Text_Extent(image, span, format.filled, format.shift, last)) return failure;
    Titxt_Writer writer(file);
    Walk_Text(image, span, format.filled, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        return writer.Data(address + format.shift, bytes);
    });
    // Walk_Text does not report an early stop, so it is picked up here before Finish writes more.
    if (writer.Failure()) return writer.Failure();
    return writer.Finish();
}
