// Dispatching the thread's window messages, for the main loop and for
// "let pending events run" inside a conversion.
#ifndef TARVOSS_WIN32_MESSAGE_PUMP_H
#define TARVOSS_WIN32_MESSAGE_PUMP_H

#include <windows.h>

#include "Event_Pump.h"

class Message_Pump final : public Event_Pump {
public:
    // The window whose keyboard navigation (Tab) IsDialogMessage handles.
    void Set_Window(HWND window) { window_ = window; }

    // Until WM_QUIT; returns its exit code.
    int Run();
    void Let_Pending_Events_Run() override;

private:
    void Dispatch(MSG& message) const;

    HWND window_ = nullptr;
};

#endif
