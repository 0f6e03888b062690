// "Let pending events run", called once per input line. Running Qt's
// events costs more than a short line takes to convert, so they run only
// when a few milliseconds have passed since they last did; repaints and the
// bar keep pace all the same.
#ifndef TARVOSS_QT_EVENT_PUMP_H
#define TARVOSS_QT_EVENT_PUMP_H

#include <chrono>

#include "Event_Pump.h"

class Qt_Event_Pump final : public Event_Pump {
public:
    static constexpr std::chrono::milliseconds kInterval{10};

    void Let_Pending_Events_Run() override;

private:
    std::chrono::steady_clock::time_point last_run_{};
};

#endif
