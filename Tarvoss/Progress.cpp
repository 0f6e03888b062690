#include "Progress.h"

#include <new>

int Shown_Percent(float value) {
    // Written so that a NaN, which compares false, shows as 0.
    if (!(value > 0.0f)) return 0;
    if (value >= 100.0f) return 100;
    return static_cast<int>(value);
}

Conversion_Failure Run_Guarded(Progress_Indicator& progress, const std::function<Conversion_Failure()>& work) {
    Conversion_Failure outcome;
    try {
        progress.Set_Enabled(true);
        progress.Set_Value(0.0f);
        progress.Set_Visible(true);
        outcome = work();
    } catch (const std::bad_alloc&) {
        outcome = Failed(Failure_Kind::out_of_memory);
    } catch (...) {
        outcome = Failed(Failure_Kind::internal_error);
    }
    progress.Set_Enabled(false);
    progress.Set_Visible(false);
    return outcome;
}
