// Streams a stretch of an image to an output file as Intel HEX: data
// records of a chosen size, never across a 64 KiB boundary, a type 04
// record wherever the upper 16 bits of the address change (none while they
// are 0) or, under a segment base, a type 02 record for each 64 KiB from
// it; the start-address record the input had, the end-of-file record,
// CR LF line ends. Only what records wrote is written, and the stretches
// asked for whole.
#ifndef TARVOSS_HEX_WRITER_H
#define TARVOSS_HEX_WRITER_H

#include <optional>
#include <vector>

#include "Failure.h"
#include "Image.h"
#include "Image_Span.h"
#include "output/Output_File.h"

struct Hex_Output {
    unsigned record_bytes = 16;  // 1 to 255
    // Where the image's address 0 lies: the window's image written back
    // under the extended address it was read under, as the type 02 or 04
    // record that set it (0: none, every address its own).
    Image::Window_Base base;
    // Stretches whose every byte is written, fill included: a crop's, the
    // padding's, what a stamp's CRC or length covers. In address order, apart.
    std::vector<Image_Span> filled;
};

// Stretches in address order, those that overlap or meet joined.
std::vector<Image_Span> Joined(std::vector<Image_Span> spans);

// Addresses past 0xFFFFFFFF cannot be written as Intel HEX: beyond_32_bits,
// before anything is written.
Conversion_Failure Write_Hex(const Image& image, Image_Span span, const Hex_Output& format, Output_File& file);

#endif
