#include "Image_Writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Each call says whether all went well; the failure, when there is one, is
// kept for the end: an image hands over thousands of pieces, and a failure
// passed back by value for each would cost more than a small record.
class Image_Writer {
public:
    Image_Writer(Output_File& file, std::uint8_t fill, std::uint64_t start)
        // Never read before it is written: no need to clear it first.
        : file_(file), fill_(fill), at_(start), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kBuffer)) {}

    // Bytes at an address at or above the end of everything before; the gap up to it is fill.
    bool Data(std::uint64_t address, std::span<const std::uint8_t> bytes);
    // Fill up to end, and everything handed to the file.
    bool Finish(std::uint64_t end) { return Fill_To(end) && Flush(); }
    Conversion_Failure& Failure() { return failure_; }

private:
    static constexpr std::size_t kBuffer = 64 * 1024;
    // Runs of the image this long go out straight from it, not through the buffer.
    static constexpr std::size_t kStraight = 4 * 1024;
    static constexpr std::size_t kLongGap = 16 * 1024;

    bool Fill_To(std::uint64_t address);
    bool Flush();
    bool Write(std::span<const std::uint8_t> bytes);

    Output_File& file_;
    std::uint8_t fill_;
    std::uint64_t at_;  // the address of the next byte
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;
    std::unique_ptr<std::uint8_t[]> fill_block_;
    Conversion_Failure failure_;
};

bool Image_Writer::Write(std::span<const std::uint8_t> bytes) {
    failure_ = file_.Write(bytes);
    return !failure_;
}

bool Image_Writer::Flush() {
    const std::size_t used = std::exchange(used_, 0);
    return used == 0 || Write(std::span(buffer_.get(), used));
}

bool Image_Writer::Fill_To(std::uint64_t address) {
    while (at_ < address) {
        // A long gap goes out from one block of fill made once: filling the
        // buffer anew for it was most of a sparse image's work.
        if (address - at_ >= kLongGap) {
            if (!Flush()) return false;
            if (!fill_block_) {
                fill_block_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBuffer);
                std::memset(fill_block_.get(), fill_, kBuffer);
            }
            const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(address - at_, kBuffer));
            if (!Write(std::span(fill_block_.get(), count))) return false;
            at_ += count;
            continue;
        }
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(address - at_, kBuffer - used_));
        std::memset(buffer_.get() + used_, fill_, count);
        used_ += count;
        at_ += count;
        if (used_ == kBuffer && !Flush()) return false;
    }
    return true;
}

bool Image_Writer::Data(std::uint64_t address, std::span<const std::uint8_t> bytes) {
    if (!Fill_To(address)) return false;
    at_ += bytes.size();
    if (bytes.size() >= kStraight) return Flush() && Write(bytes);
    while (!bytes.empty()) {
        const std::size_t count = std::min(bytes.size(), kBuffer - used_);
        std::memcpy(buffer_.get() + used_, bytes.data(), count);
        used_ += count;
        bytes = bytes.subspan(count);
        if (used_ == kBuffer && !Flush()) return false;
    }
    return true;
}

}  // namespace

Conversion_Failure Write_Image(const Image& image, Image_Span span, Output_File& file) {
    Image_Writer writer(file, image.Fill(), span.start);
    bool written = true;
    image.For_Each_Piece(span, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        return written = writer.Data(address, bytes);
    });
    if (written) writer.Finish(span.end);
    return std::move(writer.Failure());
}
