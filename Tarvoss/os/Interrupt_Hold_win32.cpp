#include "Interrupt_Hold.h"

#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// The console control handler runs on a thread of its own.
CRITICAL_SECTION& Lock() {
    static CRITICAL_SECTION section;
    static const bool initialised = (InitializeCriticalSection(&section), true);
    (void)initialised;
    return section;
}

}  // namespace

Interrupt_Hold::Interrupt_Hold() { EnterCriticalSection(&Lock()); }
Interrupt_Hold::~Interrupt_Hold() { LeaveCriticalSection(&Lock()); }

void Remove_Now(const std::filesystem::path& path) noexcept { DeleteFileW(path.c_str()); }
