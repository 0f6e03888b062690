#include "Started_Threads.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> threads_started{0};

// Run by the loader in every new thread, before the thread's own code.
void NTAPI On_Thread(PVOID /*module*/, DWORD reason, PVOID /*reserved*/) {
    if (reason == DLL_THREAD_ATTACH) ++threads_started;
}

int Other_Threads() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId()) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

}  // namespace

// The program's thread callbacks lie between the C runtime's .CRT$XLA and .CRT$XLZ.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK tarvoss_on_thread = On_Thread;

void Wait_For_Started_Threads() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (threads_started.load() < Other_Threads() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

#else

void Wait_For_Started_Threads() {}

#endif
