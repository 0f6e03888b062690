// Twips to device pixels at the display's real DPI: the one place where the
// window's twips become pixels.
#ifndef TARVOSS_WIN32_DPI_SCALE_H
#define TARVOSS_WIN32_DPI_SCALE_H

#include <windows.h>

#include "Toolkit.h"

class Dpi_Scale {
public:
    // Reads the DPI of the screen the window is on.
    void Measure(HWND window);
    int Dpi_X() const { return dpi_x_; }
    int Dpi_Y() const { return dpi_y_; }

    RECT To_Pixels(const Toolkit::Twips_Rect& rect) const;
    SIZE To_Pixels(int width_twips, int height_twips) const;

private:
    static int Twips_To_Pixels(int twips, int dpi);

    int dpi_x_ = 96;
    int dpi_y_ = 96;
};

#endif
