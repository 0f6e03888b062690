#include "Image_Writer.h"

#include <algorithm>
#include <cstddef>

namespace {
constexpr std::uint8_t kFill = 0xFF;
}

Image_Writer::Image_Writer(std::FILE* output)
    : output_(output), image_(kLargestImage, kFill), written_(kLargestImage, 0) {}

bool Image_Writer::Append(std::span<const std::uint8_t> bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), output_) == bytes.size();
}

bool Image_Writer::Flush() {
    if (flushed_ == end_) return true;
    const bool ok = Append(std::span(image_).subspan(flushed_, end_ - flushed_));
    flushed_ = end_;
    return ok;
}

bool Image_Writer::Write_At(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
    if (offset >= flushed_) return true;  // still in the copy only
    const auto n = std::min<std::size_t>(bytes.size(), flushed_ - offset);
    return std::fseek(output_, static_cast<long>(offset), SEEK_SET) == 0 && Append(bytes.first(n)) &&
           std::fseek(output_, static_cast<long>(flushed_), SEEK_SET) == 0;
}

Image_Writer::Outcome Image_Writer::Place(std::uint32_t address, std::span<const std::uint8_t> data) {
    const std::size_t below = address < end_ ? std::min<std::size_t>(end_ - address, data.size()) : 0;
    const auto earlier = data.first(below);
    const auto later = data.subspan(below);

    if (!earlier.empty()) {
        bool differs = false;
        for (std::size_t i = 0; i < earlier.size(); ++i) {
            const std::size_t at = address + i;
            if (image_[at] == earlier[i]) continue;
            if (written_[at]) {
                conflict_address_ = static_cast<std::uint32_t>(at);
                return Outcome::conflict;
            }
            differs = true;
        }
        // Identical bytes are already in the file; only gap fill gets overwritten.
        if (differs && !Write_At(address, earlier)) return Outcome::write_failed;
        std::copy(earlier.begin(), earlier.end(), image_.begin() + static_cast<std::ptrdiff_t>(address));
        std::fill_n(written_.begin() + static_cast<std::ptrdiff_t>(address), earlier.size(), std::uint8_t{1});
    }

    if (!later.empty() || address > end_) {
        const std::uint32_t start = std::max(address, end_);
        // The copy is still 0xFF past the end, so the gap goes out as one block.
        std::copy(later.begin(), later.end(), image_.begin() + static_cast<std::ptrdiff_t>(start));
        std::fill_n(written_.begin() + static_cast<std::ptrdiff_t>(start), later.size(), std::uint8_t{1});
        end_ = start + static_cast<std::uint32_t>(later.size());
        if (end_ - flushed_ >= 16384 && !Flush()) return Outcome::write_failed;
    }
    return Outcome::placed;
}
