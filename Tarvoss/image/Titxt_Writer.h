// Streams a stretch of an image to an output file as TI-TXT: an "@" line
// with the address wherever the bytes do not go on from the last, lines of
// up to 16 bytes, "q" at the end; CR LF line ends. Only what records wrote
// is written, and the stretches asked for whole. TI-TXT has no start address.
#ifndef TARVOSS_TITXT_WRITER_H
#define TARVOSS_TITXT_WRITER_H

#include <vector>

#include "Failure.h"
#include "Image.h"
#include "Image_Span.h"
#include "output/Output_File.h"

struct Titxt_Output {
    std::uint32_t shift = 0;         // where the image's address 0 lies
    std::vector<Image_Span> filled;  // written whole, fill included
};

Conversion_Failure Write_Titxt(const Image& image, Image_Span span, const Titxt_Output& format, Output_File& file);

#endif
