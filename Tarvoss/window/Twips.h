// Twips (1/1440 inch) to device pixels at a given DPI: the one conversion
// both toolkits place their window and controls with.
#ifndef TARVOSS_TWIPS_H
#define TARVOSS_TWIPS_H

#include "Toolkit.h"

namespace Twips {

struct Pixel_Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Pixel_Rect&, const Pixel_Rect&) = default;
};

// To the nearest pixel, halves away from zero (as Windows' MulDiv rounds);
// 15 twips a pixel at 96 DPI.
int To_Pixels(int twips, int dpi);
// Edges are converted, not sizes, so that controls that touch in twips
// still touch in pixels at every DPI.
Pixel_Rect To_Pixels(const Toolkit::Twips_Rect& rect, int dpi);

}  // namespace Twips

#endif
