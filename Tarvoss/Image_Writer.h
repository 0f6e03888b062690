// Places data records into the image file: offset equals address, 0xFF in
// every gap. The image is written in order; a record below the current end
// is written at its own offsets, after a check against what earlier records
// wrote. A fixed copy of the image (at most 65,790 bytes) and a map of the
// bytes data records wrote make that check without reading the file back;
// the copy also lets the image go out in large blocks.
#ifndef TARVOSS_IMAGE_WRITER_H
#define TARVOSS_IMAGE_WRITER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

class Image_Writer {
public:
    // A record of 255 bytes at address 0xFFFF ends there.
    static constexpr std::size_t kLargestImage = 0xFFFF + 255;

    enum class Outcome {
        placed,
        conflict,      // differs from a byte an earlier record wrote; nothing was written
        write_failed,  // the file refused a write or a seek
    };

    explicit Image_Writer(std::FILE* output);
    // What was placed reaches the file on every path, a failed one too.
    ~Image_Writer() { Flush(); }

    Outcome Place(std::uint32_t address, std::span<const std::uint8_t> data);
    bool Flush();

    // Set after a conflict: the first address whose byte disagrees.
    std::uint32_t Conflict_Address() const { return conflict_address_; }

private:
    bool Write_At(std::uint32_t offset, std::span<const std::uint8_t> bytes);
    bool Append(std::span<const std::uint8_t> bytes);

    std::FILE* output_;
    std::uint32_t end_ = 0;  // bytes of image so far; never moves back
    std::uint32_t flushed_ = 0;
    std::uint32_t conflict_address_ = 0;
    std::vector<std::uint8_t> image_;    // 0xFF wherever no record wrote
    std::vector<std::uint8_t> written_;  // 1 where a data record wrote
};

#endif
