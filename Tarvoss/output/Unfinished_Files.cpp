#include "Unfinished_Files.h"

#if defined(_WIN32)
#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#include <unistd.h>
#endif

namespace Unfinished_Files {

namespace {

Entry* g_first = nullptr;

#if defined(_WIN32)
// The console control handler runs on a thread of its own.
CRITICAL_SECTION& Lock() {
    static CRITICAL_SECTION section;
    static const bool initialised = (InitializeCriticalSection(&section), true);
    (void)initialised;
    return section;
}
#endif

}  // namespace

#if defined(_WIN32)
Hold::Hold() { EnterCriticalSection(&Lock()); }
Hold::~Hold() { LeaveCriticalSection(&Lock()); }
#else
Hold::Hold() {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    sigaddset(&interrupts, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &interrupts, &saved_);
}
// A signal that came meanwhile is delivered here.
Hold::~Hold() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
#endif

void Entry::Register(const std::filesystem::path& path) {
    Hold hold;
    Unregister();
    path_ = path;
    next_ = g_first;
    previous_ = nullptr;
    if (g_first) g_first->previous_ = this;
    g_first = this;
    registered_ = true;
}

void Entry::Unregister() {
    Hold hold;
    if (!registered_) return;
    if (previous_) {
        previous_->next_ = next_;
    } else {
        g_first = next_;
    }
    if (next_) next_->previous_ = previous_;
    next_ = previous_ = nullptr;
    registered_ = false;
}

void Remove_All() noexcept {
#if defined(_WIN32)
    Hold hold;
    for (Entry* entry = g_first; entry; entry = entry->next_) DeleteFileW(entry->path_.c_str());
#else
    // Inside a signal handler: unlink(2) is safe there.
    for (Entry* entry = g_first; entry; entry = entry->next_) unlink(entry->path_.c_str());
#endif
}

}  // namespace Unfinished_Files
