// Records what a conversion does to its indicator and its event hook.
#ifndef TARVOSS_TESTS_FAKE_PROGRESS_H
#define TARVOSS_TESTS_FAKE_PROGRESS_H

#include <string>
#include <vector>

#include "Event_Pump.h"
#include "Progress_Indicator.h"

class Fake_Progress final : public Progress_Indicator, public Event_Pump {
public:
    void Set_Enabled(bool enabled) override { calls.push_back(enabled ? "enabled" : "disabled"); }
    void Set_Visible(bool visible) override { calls.push_back(visible ? "shown" : "hidden"); }
    void Set_Value(float value) override {
        values.push_back(value);
        if (calls.empty() || calls.back() != "value") calls.push_back("value");
    }
    void Let_Pending_Events_Run() override { ++pumps; }

    std::vector<std::string> calls;  // runs of values collapse into one "value"
    std::vector<float> values;
    int pumps = 0;
};

#endif
