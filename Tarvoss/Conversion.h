// One conversion of an Intel HEX file into a flat image file.
#ifndef TARVOSS_CONVERSION_H
#define TARVOSS_CONVERSION_H

#include <string>

#include "Convert_Report.h"
#include "Event_Pump.h"
#include "Progress_Indicator.h"

// True when the image was written. strBinFileName comes back trimmed of
// U+0020; strHEXFileName is used exactly as given. An existing image is
// first moved aside under a backup name. The indicator is shown while the
// call runs and disabled and hidden when it returns; events get a chance to
// run once per input line. Never throws; report, when given, says why a
// conversion failed.
bool Tarvoss_Convert(const std::u8string& strHEXFileName, std::u8string& strBinFileName,
                     Progress_Indicator& Progress, Event_Pump& events,
                     Convert_Report* report = nullptr);

#endif
