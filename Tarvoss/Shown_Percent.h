// The whole percent a progress bar shows for the conversion's value.
#ifndef TARVOSS_SHOWN_PERCENT_H
#define TARVOSS_SHOWN_PERCENT_H

// Cut to a whole number and kept within 0 to 100: an input without an
// end-of-file record ends at 200, which shows as full.
int Shown_Percent(float value);

#endif
