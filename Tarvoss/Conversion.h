// One conversion of an Intel HEX file into a flat image file.
#ifndef TARVOSS_CONVERSION_H
#define TARVOSS_CONVERSION_H

#include <cstdint>
#include <optional>
#include <string>

#include "Convert_Report.h"
#include "Event_Pump.h"
#include "Progress_Indicator.h"

// What the command line can ask for beyond the window's call. The window
// leaves them all as they are: the 16-bit image, 0xFF in the gaps, whole.
struct Convert_Options {
    static constexpr std::uint64_t kDefaultSizeLimit = 64 * 1024 * 1024;

    // The names then only stand for the streams in messages.
    bool standard_input = false;
    bool standard_output = false;
    // Each data record at its extended base plus its own address, the image
    // from the lowest data byte to after the highest, data under any number
    // of bases; the window's image uses the records' 16-bit addresses only.
    bool extended = false;
    // The image covers exactly [start, end): data outside are left out,
    // a missing stretch is fill. Either alone leaves the other where the
    // data put it. Addresses, or offsets of the 16-bit image.
    std::optional<std::uint64_t> start;
    std::optional<std::uint64_t> end;
    std::uint8_t fill = 0xFF;
    // No image larger than this is written.
    std::uint64_t size_limit = kDefaultSizeLimit;
    // A line that begins with ":" but is no valid record is passed over
    // and counted, as any other line that is no record, instead of failing
    // the conversion at that line.
    bool skip_invalid = false;
    // One image a region, each named after the output with its start
    // address (extended addresses only). All are complete before any takes
    // its name; report.placed lists them.
    bool split = false;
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
