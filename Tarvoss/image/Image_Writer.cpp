#include "Image_Writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

class Image_Writer {
public:
    Image_Writer(Output_File& file, std::uint8_t fill, std::uint64_t start)
        // Never read before it is written: no need to clear it first.
        : file_(file), fill_(fill), at_(start), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kBuffer)) {}

    // Bytes at an address at or above the end of everything before; the gap up to it is fill.
    Conversion_Failure Data(std::uint64_t address, std::span<const std::uint8_t> bytes);
    // Fill up to end, and everything handed to the file.
    Conversion_Failure Finish(std::uint64_t end);

private:
    static constexpr std::size_t kBuffer = 64 * 1024;

    Conversion_Failure Fill_To(std::uint64_t address);
    Conversion_Failure Flush();

    Output_File& file_;
    std::uint8_t fill_;
    std::uint64_t at_;  // the address of the next byte
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;
};

Conversion_Failure Image_Writer::Flush() {
    const std::size_t used = std::exchange(used_, 0);
    if (used == 0) return {};
    return file_.Write(std::span(buffer_.get(), used));
}

Conversion_Failure Image_Writer::Fill_To(std::uint64_t address) {
    while (at_ < address) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(address - at_, kBuffer - used_));
        std::memset(buffer_.get() + used_, fill_, count);
        used_ += count;
        at_ += count;
        if (used_ == kBuffer)
            if (auto flushed = Flush()) return flushed;
    }
    return {};
}

Conversion_Failure Image_Writer::Data(std::uint64_t address, std::span<const std::uint8_t> bytes) {
    if (auto filled = Fill_To(address)) return filled;
    at_ += bytes.size();
    if (bytes.size() >= kBuffer) {
        if (auto flushed = Flush()) return flushed;
        return file_.Write(bytes);
    }
    while (!bytes.empty()) {
        const std::size_t count = std::min(bytes.size(), kBuffer - used_);
        std::memcpy(buffer_.get() + used_, bytes.data(), count);
        used_ += count;
        bytes = bytes.subspan(count);
        if (used_ == kBuffer)
            if (auto flushed = Flush()) return flushed;
    }
    return {};
}

Conversion_Failure Image_Writer::Finish(std::uint64_t end) {
    if (auto filled = Fill_To(end)) return filled;
    return Flush();
}

}  // namespace

Conversion_Failure Write_Image(const Image& image, Image_Span span, Output_File& file) {
    Image_Writer writer(file, image.Fill(), span.start);
    Conversion_Failure failure;
    image.For_Each_Piece(span, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        failure = writer.Data(address, bytes);
        return !failure;
    });
    if (failure) return failure;
    return writer.Finish(span.end);
}
