// The temporary files this process is writing, so that an interrupt can
// remove them before the process dies. Nothing here allocates or locks in
// a way a signal handler (POSIX) or a console control handler thread
// (Windows) could trip over.
#ifndef TARVOSS_UNFINISHED_FILES_H
#define TARVOSS_UNFINISHED_FILES_H

#include <filesystem>

#include "Interrupt_Hold.h"

namespace Unfinished_Files {

// While one is alive, no removal runs: signals are blocked on POSIX, the
// handler thread waits on Windows. Nests.
using Hold = Interrupt_Hold;

// A registered path: removed by Remove_All while registered. Register and
// unregister under a Hold, so a file is never removed after it took its
// final name.
class Entry {
public:
    Entry() = default;
    ~Entry() { Unregister(); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    void Register(const std::filesystem::path& path);
    void Unregister();

private:
    std::filesystem::path path_;
    Entry* next_ = nullptr;
    Entry* previous_ = nullptr;
    bool registered_ = false;

    friend void Remove_All() noexcept;
};

// Removes every registered file; for SIGINT, SIGTERM, SIGHUP and console close.
void Remove_All() noexcept;

}  // namespace Unfinished_Files

#endif
