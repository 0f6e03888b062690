#ifndef TARVOSS_CONSOLE_HANDLERS_H
#define TARVOSS_CONSOLE_HANDLERS_H

// On SIGINT, SIGTERM and SIGHUP (an interrupt ignored on entry stays
// ignored) the unfinished image is removed and the process dies of that
// signal; on Windows the same for Ctrl+C, Ctrl+Break and console close,
// ending with STATUS_CONTROL_C_EXIT. Installed first thing, so that an early
// Ctrl+C ends the program as a later one does.
void Install_Console_Handlers();

#endif
