/*
 * Feeds the thread's queued messages to the window procedures, from a blocking main loop and from
 * a throttled drain that a long conversion calls; both go through Dispatch, so keyboard navigation
 * works the same in either.
 */
#include "Message_Pump.h"

void Message_Pump::Dispatch(MSG& message) const {
    if (window_ && IsWindow(window_) && IsDialogMessageW(window_, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int Message_Pump::Run() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
    return static_cast<int>(message.wParam);
}

void Message_Pump::Let_Pending_Events_Run() {
    // Post-increment, so calls 0, 64, 128 and so on go further.
    if (calls_++ % kCallsPerClockRead != 0) return;
    const ULONGLONG now = GetTickCount64();
    if (now - last_run_ < kIntervalMs) return;
    last_run_ = now;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the main loop, which ends on it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Dispatch(message);
    }
}
