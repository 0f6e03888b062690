/*
 * Draws a percentage bar that overwrites itself on one terminal line. Set_Value turns a value into
 * a whole percentage and hands it to Draw only when it differs from the last one. Set_Visible
 * wipes a drawn bar and forgets that percentage, so the next run draws from its first value.
 */
#include "Terminal_Progress.h"

#include "Shown_Percent.h"

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

Terminal_Progress::Terminal_Progress(std::FILE* stream, bool shown)
    : stream_(stream), shown_(shown && isatty(fileno(stream))) {}

void Terminal_Progress::Set_Enabled(bool) {}

void Terminal_Progress::Set_Visible(bool visible) {
    if (visible_ && !visible && drawn_) {
        std::fputs("\r\033[K", stream_);
        std::fflush(stream_);
        drawn_ = false;
    }
    visible_ = visible;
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
    constexpr int kWidth = 40;
    char bar[kWidth + 1];
    // Rounds down: 37 percent fills 37 * 40 / 100 = 14 cells.
    const int filled = percent * kWidth / 100;
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(stream_, "\r[%s] %3d%%", bar, percent);
    std::fflush(stream_);
    drawn_ = true;
}
