#ifndef TARVOSS_EVENT_PUMP_H
#define TARVOSS_EVENT_PUMP_H

// "Let pending events run": called once per input line, so it must be cheap
// when nothing is pending; a toolkit may also pump only every few
// milliseconds.
class Event_Pump {
public:
    virtual void Let_Pending_Events_Run() = 0;

protected:
    ~Event_Pump() = default;
};

#endif
