// Twips to Qt's device-independent pixels: always at 96 DPI, 15 twips a
// pixel, since Qt scales those to the screen itself.
#ifndef TARVOSS_QT_DPI_SCALE_H
#define TARVOSS_QT_DPI_SCALE_H

#include <QRect>
#include <QSize>

#include "window/Toolkit.h"

class Dpi_Scale {
public:
    static constexpr int kDpi = 96;

    static QRect To_Pixels(const Toolkit::Twips_Rect& rect);
    static QSize To_Pixels(int width_twips, int height_twips);
};

#endif
