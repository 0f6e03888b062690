// One conversion of an Intel HEX file into a flat image file.
#ifndef TARVOSS_CONVERSION_H
#define TARVOSS_CONVERSION_H

#include <string>

#include "Convert_Report.h"
#include "Event_Pump.h"
#include "Progress_Indicator.h"

// What the command line can ask for beyond the window's call; the names
// then only stand for the streams in messages.
struct Convert_Options {
    bool standard_input = false;
    bool standard_output = false;
};

// True when the image was written. Both names are used exactly as given
// (the window trims its box text before). The image goes to a
// temporary file that takes the output's name only once it is complete,
// an existing image moving to a backup name in the same step; a failure
// leaves the output's folder as it was. The indicator is shown while the
// call runs and disabled and hidden when it returns; events get a chance
// to run once per input line. Never throws; report, when given, says why a
// conversion failed.
bool Tarvoss_Convert(const std::u8string& strHEXFileName, std::u8string& strBinFileName,
                     Progress_Indicator& Progress, Event_Pump& events,
                     Convert_Report* report = nullptr, const Convert_Options& options = {});

#endif
