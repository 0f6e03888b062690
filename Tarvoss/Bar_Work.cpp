/*
 * Runs the work between showing and hiding the bar; the try block covers the showing too, so a
 * throw from either becomes the outcome and the hiding still follows.
 */
#include "Bar_Work.h"

#include <new>

Conversion_Failure Run_On_The_Bar(Progress_Indicator& progress, const std::function<Conversion_Failure()>& work) {
    Conversion_Failure outcome;
    try {
        progress.Set_Enabled(true);
        progress.Set_Value(0.0f);
        progress.Set_Visible(true);
        outcome = work();
    } catch (const std::bad_alloc&) {
        outcome = Failed(Convert_Failure::out_of_memory);
    } catch (...) {
        outcome = Failed(Convert_Failure::internal_error);
    }
    progress.Set_Enabled(false);
    progress.Set_Visible(false);
    return outcome;
}
