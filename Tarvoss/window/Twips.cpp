/*
 * Scales twips to pixels in 64 bits, so the product cannot overflow.
 */
#include "Twips.h"

#include <cstdint>

namespace Twips {

int To_Pixels(int twips, int dpi) {
    constexpr std::int64_t kTwipsPerInch = 1440;
    const std::int64_t scaled = static_cast<std::int64_t>(twips) * dpi;
    // Division truncates towards zero, so the half takes the sign: at 96 DPI, -8 gives -1488 /
    // 1440 = -1.
    const std::int64_t half = scaled < 0 ? -kTwipsPerInch / 2 : kTwipsPerInch / 2;
    return static_cast<int>((scaled + half) / kTwipsPerInch);
}

Pixel_Rect To_Pixels(const Toolkit::Twips_Rect& rect, int dpi) {
    const int left = To_Pixels(rect.left, dpi);
    const int top = To_Pixels(rect.top, dpi);
    return {left, top, To_Pixels(rect.left + rect.width, dpi) - left, To_Pixels(rect.top + rect.height, dpi) - top};
}

}  // namespace Twips
