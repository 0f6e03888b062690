#ifndef TARVOSS_IMAGE_SPAN_H
#define TARVOSS_IMAGE_SPAN_H

#include <cstdint>

// Addresses [start, end). 64 bits: data under extended address 0xFFFF0000
// at 0xFFFF reach past 4 GiB, since addresses never wrap.
struct Image_Span {
    std::uint64_t start = 0;
    std::uint64_t end = 0;

    std::uint64_t Size() const { return end > start ? end - start : 0; }
    friend bool operator==(const Image_Span&, const Image_Span&) = default;
};

// A stretch of data: regions are apart by at least 64 KiB that no record covers.
struct Image_Region {
    Image_Span span;
    std::uint64_t bytes = 0;  // data bytes in it; the rest is fill
    friend bool operator==(const Image_Region&, const Image_Region&) = default;
};

#endif
