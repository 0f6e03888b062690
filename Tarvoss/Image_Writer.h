// The window's 16-bit image: offset equals address, the fill byte in every
// gap. The image (at most 65,790 bytes) is kept whole, with a map of the
// bytes data records wrote, so a record below the current end is checked
// against earlier data without reading anything back; it is written out
// once, when the input has been read to its end.
#ifndef TARVOSS_IMAGE_WRITER_H
#define TARVOSS_IMAGE_WRITER_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Image_Span.h"

class Image_Writer {
public:
    // A record of 255 bytes at address 0xFFFF ends there.
    static constexpr std::size_t kLargestImage = 0xFFFF + 255;

    enum class Outcome {
        placed,
        conflict,  // differs from a byte an earlier record wrote; nothing was placed
    };

    explicit Image_Writer(std::uint8_t fill = 0xFF);

    Outcome Place(std::uint32_t address, std::span<const std::uint8_t> data);

    // The image so far: up to the end of the highest record placed.
    std::span<const std::uint8_t> Bytes() const { return std::span(image_).first(end_); }

    // Set after a conflict: the first address whose byte disagrees.
    std::uint32_t Conflict_Address() const { return conflict_address_; }

    // From the lowest byte data records wrote to after the highest.
    Image_Span Written_Span() const;

    // How many bytes data records wrote in [start, end).
    std::uint64_t Written_Between(std::uint64_t start, std::uint64_t end) const;

private:
    std::uint32_t end_ = 0;  // bytes of image so far; never moves back
    std::uint32_t conflict_address_ = 0;
    std::vector<std::uint8_t> image_;    // the fill byte wherever no record wrote
    std::vector<std::uint8_t> written_;  // 1 where a data record wrote
};

#endif
