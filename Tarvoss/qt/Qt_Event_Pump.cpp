/*
 * Drops calls until kInterval has passed since the last run ended, not since it began.
 */
#include "Qt_Event_Pump.h"

#include <QCoreApplication>

void Qt_Event_Pump::Let_Pending_Events_Run() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_run_ < kInterval) return;
    QCoreApplication::processEvents();
    last_run_ = std::chrono::steady_clock::now();
}
