// Keeping interrupts out for a while, and removing a file from inside one.
// POSIX blocks SIGINT, SIGTERM and SIGHUP (a signal that came meanwhile is
// delivered when the hold ends); Windows makes the console control handler,
// which runs on a thread of its own, wait. Nothing here allocates.
#ifndef TARVOSS_INTERRUPT_HOLD_H
#define TARVOSS_INTERRUPT_HOLD_H

#include <cstdint>
#include <filesystem>

class Interrupt_Hold {
public:
    Interrupt_Hold();
    ~Interrupt_Hold();
    Interrupt_Hold(const Interrupt_Hold&) = delete;
    Interrupt_Hold& operator=(const Interrupt_Hold&) = delete;

private:
    // POSIX: the signal mask the hold replaced (a sigset_t, kept opaque).
    alignas(8) unsigned char saved_[128];
};

// Safe inside a signal handler (unlink) or the console handler's thread.
void Remove_Now(const std::filesystem::path& path) noexcept;

#endif
