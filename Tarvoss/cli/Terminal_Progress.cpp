/*
 * Keeps one progress line on a terminal: Set_Value draws when the whole percentage changes while
 * the bar is visible, and Set_Visible wipes a drawn bar when it is hidden.
 */
#include "Terminal_Progress.h"

#include <string>

#include "os/Console.h"
#include "Progress.h"

namespace {

constexpr int kWidth = 40;
// "[" bar "] " and "100%".
constexpr int kLine = kWidth + 7;

}  // namespace

Terminal_Progress::Terminal_Progress(std::FILE* stream, bool shown)
    : stream_(stream), shown_(shown && Console::Is_Terminal(stream)) {}

void Terminal_Progress::Set_Enabled(bool) {}

void Terminal_Progress::Set_Visible(bool visible) {
    if (visible_ && !visible && drawn_) {
        // A console without escape processing would show the escape itself.
        if (Console::Clears_With_Escapes(stream_))
            Console::Write(stream_, "\r\033[K");
        else
            Console::Write(stream_, "\r" + std::string(kLine, ' ') + "\r");
        std::fflush(stream_);
        drawn_ = false;
    }
    visible_ = visible;
    // Forgets the last figure, so the next Set_Value draws even if the percentage is the same as
    // before the change of visibility.
    percent_ = -1;
}

void Terminal_Progress::Set_Value(float value) {
    if (!shown_) return;
    // The windows' rule: the bar and they show the same figure.
    const int percent = Shown_Percent(value);
    if (percent == percent_) return;
    percent_ = percent;
    if (visible_) Draw(percent);
}

void Terminal_Progress::Draw(int percent) {
    char bar[kWidth + 1];
    // Rounds down: 99% fills 39 of the 40 cells, and the last one waits for 100%.
    const int filled = percent * kWidth / 100;
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    Console::Print(stream_, "\r[%s] %3d%%", bar, percent);
    std::fflush(stream_);
    drawn_ = true;
}
