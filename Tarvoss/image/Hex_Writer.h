// Streams a stretch of an image to an output file as Intel HEX: data
// records of a chosen size, never across a 64 KiB boundary, a type 04
// record wherever the upper 16 bits of the address change (none while they
// are 0) or, under a segment base, a type 02 record for each 64 KiB from
// it; the start-address record the input had, the end-of-file record,
// CR LF line ends. Only what records wrote is written, unless the whole
// stretch is asked for (a crop's fill is then data too).
#ifndef TARVOSS_HEX_WRITER_H
#define TARVOSS_HEX_WRITER_H

#include <optional>

#include "Failure.h"
#include "Image.h"
#include "Image_Span.h"
#include "Output_File.h"

struct Hex_Output {
    unsigned record_bytes = 16;  // 1 to 255
    bool whole_span = false;
    // Where the image's address 0 lies: the window's image written back
    // under the extended address it was read under, as the type 02 or 04
    // record that set it (0: none, every address its own).
    Image::Window_Base base;
    // Padding defines the bytes from here to the span's end: fill is written there too.
    std::optional<std::uint64_t> fill_from;
};

// Addresses past 0xFFFFFFFF cannot be written as Intel HEX: beyond_32_bits,
// before anything is written.
Conversion_Failure Write_Hex(const Image& image, Image_Span span, const Hex_Output& format, Output_File& file);

#endif
