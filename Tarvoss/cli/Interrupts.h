#ifndef TARVOSS_CLI_INTERRUPTS_H
#define TARVOSS_CLI_INTERRUPTS_H

// On SIGINT, SIGTERM and SIGHUP the unfinished image is removed and the
// process then dies of that signal as it would have, so its caller sees
// what happened; on Windows the same for Ctrl+C, Ctrl+Break and console
// close, ending with STATUS_CONTROL_C_EXIT. A signal ignored on entry stays
// ignored. A closed pipe on standard output becomes an ordinary write error.
void Install_Interrupt_Handlers();

#endif
