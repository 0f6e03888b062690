// What a conversion knows of whoever shows it: a progress indicator, a
// pump that lets pending events run, the whole percent every bar shows,
// and the run that drives the indicator around a piece of work.
#ifndef TARVOSS_PROGRESS_H
#define TARVOSS_PROGRESS_H

#include <functional>

#include "Failure.h"

// The window's progress bar, or a stand-in.
class Progress_Indicator {
public:
    virtual void Set_Enabled(bool enabled) = 0;
    // 0 to 100; a file without an end-of-file record can reach 200, which
    // an indicator shows as full.
    virtual void Set_Value(float value) = 0;
    virtual void Set_Visible(bool visible) = 0;

protected:
    ~Progress_Indicator() = default;
};

// "Let pending events run": called once per input line, so it must be cheap
// when nothing is pending; a toolkit may also pump only every few
// milliseconds.
class Event_Pump {
public:
    virtual void Let_Pending_Events_Run() = 0;

protected:
    ~Event_Pump() = default;
};

// The whole percent shown for the conversion's value: cut to a whole number
// and kept within 0 to 100 (an input without an end-of-file record ends at
// 200, which shows as full).
int Shown_Percent(float value);

// The work with the indicator enabled, at 0 and visible first, disabled and
// hidden after, whatever happens: memory running out, or any other
// exception, comes back as a failure and never reaches a toolkit.
Conversion_Failure Run_Guarded(Progress_Indicator& progress, const std::function<Conversion_Failure()>& work);

#endif
