// The bytes of each 2-, 4- or 8-byte word of a finished image swapped,
// counting words from the image's start. A word that holds any data is
// written whole afterwards: its fill moves with its bytes.
#ifndef TARVOSS_WORD_SWAP_H
#define TARVOSS_WORD_SWAP_H

#include "Failure.h"
#include "Image.h"
#include "Image_Span.h"

// swap_misfit, nothing changed, when span does not start on a multiple of
// word or does not end a whole number of words after its start.
Conversion_Failure Swap_Words(Image& image, Image_Span span, unsigned word);

#endif
