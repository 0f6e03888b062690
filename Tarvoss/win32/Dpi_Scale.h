// The window's DPI, and the twips and the message font at it: where the
// window's sizes become pixels, at creation and again when the window moves
// to a screen of another DPI.
#ifndef TARVOSS_WIN32_DPI_SCALE_H
#define TARVOSS_WIN32_DPI_SCALE_H

#include <windows.h>

#include "window/Toolkit.h"

class Dpi_Scale {
public:
    // Reads the DPI of the screen the window is on.
    void Measure(HWND window);
    // The DPI a WM_DPICHANGED announces.
    void Set_Dpi(int dpi) { dpi_ = dpi; }
    int Dpi() const { return dpi_; }

    RECT To_Pixels(const Toolkit::Twips_Rect& rect) const;
    SIZE To_Pixels(int width_twips, int height_twips) const;
    // The outer size of a window whose client area is `client` pixels.
    SIZE Frame_Size(SIZE client, DWORD style, DWORD ex_style) const;
    // The system's message font at this DPI; null when there is none.
    HFONT Create_Message_Font() const;

private:
    int dpi_ = 96;
};

#endif
