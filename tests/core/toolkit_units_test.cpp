// What both toolkits take from the core for their controls: twips to
// pixels, and the whole percent a bar shows.
#include <gtest/gtest.h>

#include <limits>

#include "Progress.h"
#include "window/Twips.h"

namespace {

TEST(Twips, ToNearestPixelAtTheGivenDpi) {
    const struct {
        int twips, dpi, pixels;
    } cases[] = {
        {0, 96, 0},       {15, 96, 1},      {7, 96, 0},      {8, 96, 1},  // 7.5 twips is half a pixel: away from zero
        {5670, 96, 378},  {1515, 96, 101},  {5670, 144, 567}, {1515, 144, 152},  // 151.5
        {5670, 120, 473}, {1515, 120, 126}, {-8, 96, -1},    {-7, 96, 0},
        // No overflow where twips times DPI leaves 32 bits.
        {std::numeric_limits<int>::max(), 1440, std::numeric_limits<int>::max()},
    };
    for (const auto& row : cases) EXPECT_EQ(Twips::To_Pixels(row.twips, row.dpi), row.pixels) << "row " << (&row - cases);
}

TEST(Twips, RectanglesByTheirEdges) {
    // The box, the button and the bar as laid by Load, at 96, 120 and 144 DPI.
    const struct {
        Toolkit::Twips_Rect twips;
        int dpi;
        Twips::Pixel_Rect pixels;
    } cases[] = {
        {{210, 270, 4005, 345}, 96, {14, 18, 267, 23}},
        {{4350, 270, 1155, 315}, 96, {290, 18, 77, 21}},
        {{230, 290, 3975, 315}, 96, {15, 19, 265, 21}},
        // At 120 DPI the box's edges are 17.5 and 351.25: 18 and 351, so its
        // width is 333, where its size alone would round to 334.
        {{210, 270, 4005, 345}, 120, {18, 23, 333, 28}},
        {{4350, 270, 1155, 315}, 120, {363, 23, 96, 26}},
        {{210, 270, 4005, 345}, 144, {21, 27, 401, 35}},
    };
    for (const auto& row : cases) EXPECT_EQ(Twips::To_Pixels(row.twips, row.dpi), row.pixels) << "row " << (&row - cases);
}

TEST(ShownPercent, CutToAWholeNumberWithinTheBar) {
    const struct {
        float value;
        int shown;
    } cases[] = {
        {0.0f, 0},    {0.99f, 0},   {42.7f, 42},  {99.99f, 99}, {100.0f, 100}, {150.0f, 100},
        {200.0f, 100}, {-5.0f, 0},  {-0.5f, 0},
        {std::numeric_limits<float>::infinity(), 100},
        {-std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& row : cases) EXPECT_EQ(Shown_Percent(row.value), row.shown) << "value " << row.value;
}

}  // namespace
