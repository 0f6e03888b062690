// On SIGINT, SIGTERM and SIGHUP the unfinished images are removed and the
// process then dies of that signal as it would have, so its caller sees
// what happened; a file-size limit makes a write fail (EFBIG) rather than
// kill the process; a closed pipe on standard output becomes an ordinary
// write error. POSIX only: Windows has its console handler and its session
// messages instead.
#ifndef TARVOSS_INTERRUPTS_H
#define TARVOSS_INTERRUPTS_H

// What an interrupt ignored on entry means. A command line keeps it
// ignored, as a background job or nohup asks; a window, started by a
// desktop or a script that had no say in the matter, keeps only an ignored
// hang-up so (nohup).
enum class Ignored_On_Entry { stay_ignored, only_hang_up_stays };

void Install_Interrupt_Handlers(Ignored_On_Entry ignored);

#endif
