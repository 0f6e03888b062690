/*
 * Blocks the interrupts in the calling thread alone and later puts back the mask it found, so
 * holds can nest.
 */
#include "Interrupt_Hold.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

static_assert(sizeof(sigset_t) <= 128, "the saved signal mask fits");

Interrupt_Hold::Interrupt_Hold() {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    sigaddset(&interrupts, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &interrupts, reinterpret_cast<sigset_t*>(saved_));
}

// SIG_UNBLOCK would also open signals the caller had blocked before.
Interrupt_Hold::~Interrupt_Hold() { pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr); }

void Remove_Now(const std::filesystem::path& path) noexcept { unlink(path.c_str()); }
