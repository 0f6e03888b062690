#include "Console_Handlers.h"

#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "Console.h"
#include "Unfinished_Files.h"

namespace {

// Runs on a thread of its own. Ends the process as the system's own handler
// does, with STATUS_CONTROL_C_EXIT, rather than handing the event on: Wine's
// default handler exits with 0 on some events, which would read as success.
BOOL WINAPI On_Console_Event(DWORD) {
    Unfinished_Files::Remove_All();
    Console::Restore();
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

// As the loader starts the process, before the C runtime does anything: a
// Ctrl+C in the very first moments already finds the handler (Wine's own
// would end the process with 0, which reads as success).
void NTAPI On_Process_Start(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_ATTACH) SetConsoleCtrlHandler(On_Console_Event, TRUE);
}

}  // namespace

extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK tarvoss_console_start = On_Process_Start;

void Install_Console_Handlers() { SetConsoleCtrlHandler(On_Console_Event, TRUE); }
