#include "Dpi_Scale.h"

#include "window/Twips.h"

QRect Dpi_Scale::To_Pixels(const Toolkit::Twips_Rect& rect) {
    const Twips::Pixel_Rect pixels = Twips::To_Pixels(rect, kDpi);
    return {pixels.left, pixels.top, pixels.width, pixels.height};
}

QSize Dpi_Scale::To_Pixels(int width_twips, int height_twips) {
    return {Twips::To_Pixels(width_twips, kDpi), Twips::To_Pixels(height_twips, kDpi)};
}
