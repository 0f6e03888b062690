// Streams a stretch of an image to an output file as Motorola S-records:
// an S0 header with a name, data records of a chosen size (S1, S2 or S3,
// all of one width: the least that holds the highest address and the start
// address, or a wider one asked for), an S5 or S6 count of them where it
// fits, and an S9, S8 or S7 with the start address (or 0); CR LF line ends.
// Only what records wrote is written, and the stretches asked for whole.
#ifndef TARVOSS_SREC_WRITER_H
#define TARVOSS_SREC_WRITER_H

#include <string>
#include <vector>

#include "Failure.h"
#include "Image.h"
#include "Image_Span.h"
#include "output/Output_File.h"

struct Srec_Output {
    unsigned record_bytes = 16;  // 1 to 250
    unsigned address_bytes = 0;  // at least 2, 3 or 4; 0: as few as hold the addresses
    std::u8string header;        // the S0 record's text, cut to what it holds
    std::uint32_t shift = 0;     // where the image's address 0 lies
    std::vector<Image_Span> filled;  // written whole, fill included
};

Conversion_Failure Write_Srec(const Image& image, Image_Span span, const Srec_Output& format, Output_File& file);

#endif
