/*
 * Keeps one image built from 16-bit record addresses and reports on it. Data settles the extended
 * address with the first bytes it sees, then passes records to image_, which the const methods
 * read back as a region, a count or output. A refused record is described in the caller's report,
 * with its line and the address in question.
 */
#include "Sixteen_Bit_Image.h"

#include <algorithm>

bool Sixteen_Bit_Image::Data(std::uint64_t line, std::uint32_t base, std::uint16_t address,
                             std::span<const std::uint8_t> data, Convert_Report& failure) {
    // A record without bytes places nothing, so it lies under any base.
    if (!data.empty()) {
        if (!image_base_) image_base_ = base;
        if (*image_base_ != base) {
            failure.failure = Convert_Failure::segment_mismatch;
            failure.line = line;
            failure.address = std::uint64_t{base} + address;
            failure.record_base = base;
            failure.image_base = *image_base_;
            return false;
        }
    }
    // Empty records skip the base check but still go to Place, because even a record without bytes
    // can set where the image ends.
    if (image_.Place(address, data) == Image_Writer::Outcome::conflict) {
        failure.failure = Convert_Failure::conflicting_data;
        failure.line = line;
        failure.address = image_.Conflict_Address();
        return false;
    }
    return true;
}

std::vector<Image_Region> Sixteen_Bit_Image::Regions(Image_Span within) const {
    const Image_Span span{std::max(within.start, Natural().start), std::min(within.end, Natural().end)};
    if (span.Size() == 0) return {};
    return {{span, image_.Written_Between(span.start, span.end)}};
}

std::uint64_t Sixteen_Bit_Image::Bytes_Outside(Image_Span span) const {
    const auto all = image_.Written_Between(0, Natural().end);
    return all - image_.Written_Between(span.start, span.end);
}

Convert_Report Sixteen_Bit_Image::Write(Image_Output& output, Image_Span span) const {
    const auto bytes = image_.Bytes();
    // A span that starts at or after the image's end writes nothing; one that runs past the end is
    // cut there.
    if (span.start >= bytes.size()) return {};
    // Within the image's at most 65,790 bytes from here on.
    const auto start = static_cast<std::size_t>(span.start);
    const auto end = static_cast<std::size_t>(std::min<std::uint64_t>(span.end, bytes.size()));
    return output.Data(span.start, bytes.subspan(start, end - start));
}
