// The stand-ins every suite, fuzz target and benchmark drives a conversion
// through: a progress indicator and an event pump that record or count what
// a conversion does to them, and a pump that acts at a given line.
#ifndef TARVOSS_TESTS_SUPPORT_FAKE_PROGRESS_H
#define TARVOSS_TESTS_SUPPORT_FAKE_PROGRESS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Progress.h"

// Records every call, in order.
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

// Only counts, for runs where recording would cost more than converting.
class Quiet_Progress final : public Progress_Indicator, public Event_Pump {
public:
    void Set_Enabled(bool) override {}
    void Set_Visible(bool) override {}
    void Set_Value(float value) override {
        ++values;
        last = value;
    }
    void Let_Pending_Events_Run() override { ++pumps; }

    std::int64_t values = 0;
    float last = 0;
    std::int64_t pumps = 0;
};

// Runs an action before the given input line is read (1-based), and
// counts the lines read when given somewhere to count them.
class Scripted_Events final : public Event_Pump {
public:
    Scripted_Events(std::uint64_t at_line, std::function<void()> action, std::size_t* lines_read = nullptr)
        : at_line_(at_line), action_(std::move(action)), lines_read_(lines_read) {}
    void Let_Pending_Events_Run() override {
        if (lines_read_) ++*lines_read_;
        if (++calls_ == at_line_ && action_) action_();
    }

private:
    std::uint64_t at_line_ = 0;
    std::function<void()> action_;
    std::size_t* lines_read_ = nullptr;
    std::uint64_t calls_ = 0;
};

#endif
