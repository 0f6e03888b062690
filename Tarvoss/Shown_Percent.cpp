#include "Shown_Percent.h"

int Shown_Percent(float value) {
    // Written so that a NaN, which compares false, shows as 0.
    if (!(value > 0.0f)) return 0;
    if (value >= 100.0f) return 100;
    return static_cast<int>(value);
}
