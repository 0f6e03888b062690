// Streams a stretch of an image to an output file: the image's pieces in
// address order and its fill byte between them and up to the stretch's end,
// through one fixed buffer whatever the image's size; a piece of the
// buffer's size or more goes to the file in one write.
#ifndef TARVOSS_IMAGE_WRITER_H
#define TARVOSS_IMAGE_WRITER_H

#include "Failure.h"
#include "Image.h"
#include "Image_Span.h"
#include "output/Output_File.h"

Conversion_Failure Write_Image(const Image& image, Image_Span span, Output_File& file);

#endif
