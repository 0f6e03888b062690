// Bytes written into the finished image at an address: a CRC or a length
// worked out from the image, or a value or text given.
#ifndef TARVOSS_STAMP_H
#define TARVOSS_STAMP_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Crc.h"
#include "Image_Span.h"

struct Stamp {
    enum class Kind {
        crc,     // of the image, or of the range
        length,  // of the image up to the address, or of the range
        value,   // a number given (a build time among them)
        text,    // bytes given
    };
    std::string given;  // as the command line gave it, for messages
    std::uint64_t address = 0;
    Kind kind = Kind::value;
    std::string label;  // as the success line names it: "CRC-32", "len32le", "u16be", "str"
    unsigned size = 4;  // bytes stored, for the numbers
    bool big_endian = false;
    Crc_Parameters crc;
    // What a CRC or a length covers; none: the whole finished image, less
    // the bytes of this stamp and the stamps after it.
    std::optional<Image_Span> range;
    std::uint64_t value = 0;
    std::vector<std::uint8_t> bytes;  // text

    Image_Span Span() const { return {address, address + (kind == Kind::text ? bytes.size() : size)}; }
};

// A stamp as placed: the number it holds (none for text).
struct Stamp_Placed {
    std::string label;
    std::uint64_t address = 0;
    unsigned size = 0;
    std::optional<std::uint64_t> value;
    std::vector<std::uint8_t> bytes;
};

#endif
