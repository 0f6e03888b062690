#ifndef TARVOSS_CLI_TERMINAL_PROGRESS_H
#define TARVOSS_CLI_TERMINAL_PROGRESS_H

#include <cstdio>

#include "Progress.h"

// A text progress bar on a terminal, redrawn only when the whole percentage
// changes; silent when the stream is not a terminal or when asked to be.
class Terminal_Progress final : public Progress_Indicator, public Event_Pump {
public:
    Terminal_Progress(std::FILE* stream, bool shown);

    void Set_Enabled(bool enabled) override;
    void Set_Value(float value) override;
    void Set_Visible(bool visible) override;
    void Let_Pending_Events_Run() override {}

private:
    // Out of line: only a drawing pays for its buffer's stack guard.
    [[gnu::noinline]] void Draw(int percent);

    std::FILE* stream_;
    bool shown_;
    bool visible_ = false;
    bool drawn_ = false;
    int percent_ = -1;
};

#endif
