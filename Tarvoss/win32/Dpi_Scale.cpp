#include "Dpi_Scale.h"

void Dpi_Scale::Measure(HWND window) {
    if (HDC dc = GetDC(window)) {
        dpi_x_ = GetDeviceCaps(dc, LOGPIXELSX);
        dpi_y_ = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(window, dc);
    }
}

// 1440 twips an inch: 15 twips a pixel at 96 DPI.
int Dpi_Scale::Twips_To_Pixels(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }

RECT Dpi_Scale::To_Pixels(const Toolkit::Twips_Rect& rect) const {
    const int left = Twips_To_Pixels(rect.left, dpi_x_);
    const int top = Twips_To_Pixels(rect.top, dpi_y_);
    return RECT{left, top, left + Twips_To_Pixels(rect.width, dpi_x_), top + Twips_To_Pixels(rect.height, dpi_y_)};
}

SIZE Dpi_Scale::To_Pixels(int width_twips, int height_twips) const {
    return SIZE{Twips_To_Pixels(width_twips, dpi_x_), Twips_To_Pixels(height_twips, dpi_y_)};
}
