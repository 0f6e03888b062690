#include "Message_Pump.h"

#include <QCoreApplication>

void Message_Pump::Let_Pending_Events_Run() {
    // The first call always reads the clock, so the bar shows at once.
    if (calls_++ % kCallsPerClockRead != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_run_ < kInterval) return;
    QCoreApplication::processEvents();
    last_run_ = std::chrono::steady_clock::now();
}
