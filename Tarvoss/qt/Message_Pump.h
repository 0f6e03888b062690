// "Let pending events run", called once per input line. Running Qt's
// events costs far more than a short line takes to convert, so they run only
// when some milliseconds have passed since they last did, and even the clock
// is read only every few calls; repaints and the bar keep pace all the same.
#ifndef TARVOSS_QT_MESSAGE_PUMP_H
#define TARVOSS_QT_MESSAGE_PUMP_H

#include <chrono>

#include "Progress.h"

class Message_Pump final : public Event_Pump {
public:
    static constexpr std::chrono::milliseconds kInterval{10};
    // A line converts in well under a microsecond: the clock is read this
    // often, a few microseconds apart.
    static constexpr unsigned kCallsPerClockRead = 64;

    void Let_Pending_Events_Run() override;

private:
    unsigned calls_ = 0;
    std::chrono::steady_clock::time_point last_run_{};
};

#endif
