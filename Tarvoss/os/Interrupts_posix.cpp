/*
 * Installs one-shot handlers that clean up and then raise the same signal again.
 */
#include "Interrupts.h"

#include <csignal>

#include "Unfinished_Files.h"

namespace {

void On_Signal(int signal_number) {
    Unfinished_Files::Remove_All();
    // SA_RESETHAND restored the default action: it runs once this returns.
    raise(signal_number);
}

}  // namespace

void Install_Interrupt_Handlers(Ignored_On_Entry ignored) {
    struct sigaction action {};
    action.sa_handler = On_Signal;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        // A null new action only reads the present one, so an ignored signal is seen before
        // anything changes.
        const bool was_ignored = sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN;
        // With only_hang_up_stays, an ignored SIGINT gets the handler and an ignored SIGHUP does
        // not.
        if (was_ignored && (ignored == Ignored_On_Entry::stay_ignored || signal_number == SIGHUP)) continue;
        sigaction(signal_number, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
