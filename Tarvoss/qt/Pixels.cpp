/*
 * Rounds twips to the nearest whole pixel, and takes a rectangle's size from its rounded edges.
 */
#include "Pixels.h"

#include <cmath>

#include "frmMain_Design.h"

namespace Pixels {

int From_Twips(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / frmMain_Design::kTwipsPerPixelAt96Dpi));
}

QRect From_Twips(const Toolkit::Twips_Rect& rect) {
    const int left = From_Twips(rect.left);
    const int top = From_Twips(rect.top);
    // At 15 twips a pixel, left 10 and width 10 give edges 1 and 1, so width 0.
    return {left, top, From_Twips(rect.left + rect.width) - left, From_Twips(rect.top + rect.height) - top};
}

QSize From_Twips(int width, int height) { return {From_Twips(width), From_Twips(height)}; }

}  // namespace Pixels
