/*
 * Turns pieces with gaps between them into one unbroken run of bytes. Data pads up to its address,
 * then copies into the buffer or, for a large piece, writes past it; Finish pads the tail and
 * flushes. A buffer that fills is flushed at once, so a copy finds room when it begins.
 */
#include "Image_Output.h"

#include <algorithm>
#include <cstring>
#include <utility>

Image_Output::Image_Output(Output_File& file, std::uint8_t fill, std::uint64_t start)
    : file_(file), fill_(fill), at_(start), buffer_(std::make_unique<std::uint8_t[]>(kBuffer)) {}

Convert_Report Image_Output::Flush() {
    // Emptied before the write, so a failed write does not leave these bytes waiting.
    const std::size_t used = std::exchange(used_, 0);
    if (used == 0) return {};
    return file_.Write(std::span(buffer_.get(), used));
}

Convert_Report Image_Output::Fill_To(std::uint64_t address) {
    while (at_ < address) {
        // A gap of 150,000 with 10,000 bytes waiting takes 55,536, 65,536, then 28,928, which stay
        // buffered.
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(address - at_, kBuffer - used_));
        std::memset(buffer_.get() + used_, fill_, count);
        used_ += count;
        at_ += count;
        if (used_ == kBuffer)
            if (auto flushed = Flush(); flushed.failure != Convert_Failure::none) return flushed;
    }
    return {};
}

Convert_Report Image_Output::Data(std::uint64_t address, std::span<const std::uint8_t> bytes) {
    if (auto filled = Fill_To(address); filled.failure != Convert_Failure::none) return filled;
    at_ += bytes.size();
    // A large piece goes straight to the file rather than through the buffer.
    if (bytes.size() >= kBuffer) {
        // Waiting bytes lie at lower addresses, so they must go first.
        if (auto flushed = Flush(); flushed.failure != Convert_Failure::none) return flushed;
        return file_.Write(bytes);
    }
    while (!bytes.empty()) {
        const std::size_t count = std::min(bytes.size(), kBuffer - used_);
        std::memcpy(buffer_.get() + used_, bytes.data(), count);
        used_ += count;
        bytes = bytes.subspan(count);
        if (used_ == kBuffer)
            if (auto flushed = Flush(); flushed.failure != Convert_Failure::none) return flushed;
    }
    return {};
}

Convert_Report Image_Output::Finish(std::uint64_t end) {
    if (auto filled = Fill_To(end); filled.failure != Convert_Failure::none) return filled;
    return Flush();
}
