#ifndef TARVOSS_IMAGE_SPAN_H
#define TARVOSS_IMAGE_SPAN_H

#include <algorithm>
#include <cstdint>
#include <optional>

// Addresses [start, end). 64 bits: data under extended address 0xFFFF0000
// at 0xFFFF reach past 4 GiB, since addresses never wrap.
struct Image_Span {
    std::uint64_t start = 0;
    std::uint64_t end = 0;

    std::uint64_t Size() const { return end > start ? end - start : 0; }
    friend bool operator==(const Image_Span&, const Image_Span&) = default;
};

// The stretch an image covers: [start, end) where given, where its data lie
// otherwise; never reversed.
inline Image_Span Cropped(Image_Span natural, std::optional<std::uint64_t> start, std::optional<std::uint64_t> end) {
    Image_Span span{start.value_or(natural.start), end.value_or(natural.end)};
    if (!start) span.start = std::min(span.start, span.end);
    if (!end) span.end = std::max(span.end, span.start);
    return span;
}

// A stretch of data: regions are apart by at least 64 KiB that no record covers.
struct Image_Region {
    Image_Span span;
    std::uint64_t bytes = 0;  // data bytes in it; the rest is fill
    friend bool operator==(const Image_Region&, const Image_Region&) = default;
};

#endif
