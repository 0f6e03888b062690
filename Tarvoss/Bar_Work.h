// Work shown on the bar: enabled, at 0 and visible first, disabled and
// hidden after, whatever happens. Memory running out, or any other
// exception, comes back as a failure and never reaches a toolkit.
#ifndef TARVOSS_BAR_WORK_H
#define TARVOSS_BAR_WORK_H

#include <functional>

#include "Failure.h"
#include "Progress_Indicator.h"

Conversion_Failure Run_On_The_Bar(Progress_Indicator& progress, const std::function<Conversion_Failure()>& work);

#endif
