// Twips to Qt's device-independent pixels, the one place that converts:
// 15 twips a pixel, as at 96 DPI; Qt scales those to the screen itself.
#ifndef TARVOSS_QT_PIXELS_H
#define TARVOSS_QT_PIXELS_H

#include <QRect>
#include <QSize>

#include "Toolkit.h"

namespace Pixels {

int From_Twips(int twips);
// Edges are converted, not sizes, so that touching controls stay touching.
QRect From_Twips(const Toolkit::Twips_Rect& rect);
QSize From_Twips(int width, int height);

}  // namespace Pixels

#endif
