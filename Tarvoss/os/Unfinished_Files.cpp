#include "Unfinished_Files.h"

namespace Unfinished_Files {

namespace {

Entry* g_first = nullptr;

}  // namespace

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
    // The conversion's thread changes the list under a hold too (on Windows
    // the console handler runs on a thread of its own); pthread_sigmask is
    // safe inside a signal handler.
    Hold hold;
    for (Entry* entry = g_first; entry; entry = entry->next_) Remove_Now(entry->path_);
}

}  // namespace Unfinished_Files
