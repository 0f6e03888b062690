// Dispatching the thread's window messages, for the main loop and for
// "let pending events run" inside a conversion. Called once per input line,
// that must cost next to nothing: under Wine every look at the queue is a
// round trip to the server (about 40 µs), on Windows a call into the
// kernel. So the cheap tick count is read only every few dozen calls, and
// pending messages run once per tick of about 16 ms; repaints, the bar and
// a click on the close box keep pace all the same.
#ifndef TARVOSS_WIN32_MESSAGE_PUMP_H
#define TARVOSS_WIN32_MESSAGE_PUMP_H

#include <windows.h>

#include "Progress.h"

class Message_Pump final : public Event_Pump {
public:
    // Windows' tick is 15.6 ms: pending messages run at every tick.
    static constexpr ULONGLONG kIntervalMs = 15;
    // A line converts in well under a microsecond: the clock is read this
    // often, a few microseconds apart.
    static constexpr unsigned kCallsPerClockRead = 64;

    // The window whose keyboard navigation (Tab) IsDialogMessage handles.
    void Set_Window(HWND window) { window_ = window; }

    // Until WM_QUIT; returns its exit code.
    int Run();
    void Let_Pending_Events_Run() override;

private:
    void Dispatch(MSG& message) const;

    HWND window_ = nullptr;
    unsigned calls_ = 0;
    ULONGLONG last_run_ = 0;
};

#endif
