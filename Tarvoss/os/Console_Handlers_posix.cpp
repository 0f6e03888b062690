/*
 * Hands over to Interrupts.h, asking that an ignored interrupt stay ignored.
 */
#include "Console_Handlers.h"

#include "Interrupts.h"

void Install_Console_Handlers() { Install_Interrupt_Handlers(Ignored_On_Entry::stay_ignored); }
