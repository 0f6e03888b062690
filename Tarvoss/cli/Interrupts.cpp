#include "Interrupts.h"

#include "Console.h"
#include "Unfinished_Files.h"

#if defined(_WIN32)
#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

#if defined(_WIN32)
// Runs on a thread of its own. Ends the process as the system's own handler
// does, with STATUS_CONTROL_C_EXIT, rather than handing the event on: Wine's
// default handler exits with 0 on some events, which would read as success.
BOOL WINAPI On_Console_Event(DWORD) {
    Unfinished_Files::Remove_All();
    Console::Restore();
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}
#else
void On_Signal(int signal_number) {
    Unfinished_Files::Remove_All();
    // SA_RESETHAND restored the default action: it runs once this returns.
    raise(signal_number);
}
#endif

}  // namespace

void Install_Interrupt_Handlers() {
#if defined(_WIN32)
    SetConsoleCtrlHandler(On_Console_Event, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = On_Signal;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        // Ignored on entry (a background job, nohup): it stays ignored.
        struct sigaction before {};
        if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal_number, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
#endif
}
