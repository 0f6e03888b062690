// One conversion of an Intel HEX file into a flat image file, or into one
// image a region: the records read into an image (decode/, image/), the
// image written out and put in place (output/).
#ifndef TARVOSS_CONVERSION_H
#define TARVOSS_CONVERSION_H

#include <string>
#include <vector>

#include "Conversion_Settings.h"
#include "Failure.h"
#include "Image_Span.h"
#include "Progress.h"
#include "image/Image.h"
#include "image/Stamp.h"

// Both names are used exactly as given. The image goes to a temporary file
// that takes the output's name only once it is complete, an existing image
// moving to a backup name in the same step; a failure leaves the output's
// folder as it was. The indicator is shown while the call runs and disabled
// and hidden when it returns; events get a chance to run as lines are read.
// Never throws.
Conversion_Result Convert_File(const std::u8string& input, const std::u8string& output,
                               const Conversion_Settings& settings, Progress_Indicator& progress, Event_Pump& events);

class Input_Set;

// What a conversion makes of the image its inputs were read into, before
// anything is written: the stretch (cropped, padded, aligned, grown to hold
// the stamps), the stamps placed into the image; or why it would write
// nothing: a crop that leaves out every data byte, a stamp that cannot be
// placed, an image over the size limit.
Conversion_Failure Finish_Image(Image& image, const Conversion_Settings& settings, const Input_Set& inputs,
                                Image_Span& span, std::vector<Stamp_Placed>& stamps);
// Fails when a start or an end leaves out every data byte there is.
Conversion_Failure Check_Span(const Image& image, const Conversion_Settings& settings, Image_Span span);

// The window's conversion: the 16-bit image of strHEXFileName under
// strBinFileName. True when the image was written; failure, when given,
// says why not.
bool Tarvoss_Convert(const std::u8string& strHEXFileName, const std::u8string& strBinFileName,
                     Progress_Indicator& Progress, Event_Pump& events, Conversion_Failure* failure = nullptr);

#endif
