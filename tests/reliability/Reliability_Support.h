// What the fault and model suites share beyond test_support: a whole
// conversion through the quiet stand-ins, and what it came to.
#ifndef TARVOSS_TESTS_RELIABILITY_SUPPORT_H
#define TARVOSS_TESTS_RELIABILITY_SUPPORT_H

#include <string>

#include "Conversion.h"
#include "Convert_Report.h"
#include "Fake_Progress.h"
#include "First_Backup.h"
#include "Record_Line.h"
#include "Temp_Folder.h"

namespace Reliability {

struct Outcome {
    bool result = false;
    Convert_Report report;
};

// Tarvoss_Convert with a quiet indicator (and events, when given).
Outcome Convert(const std::u8string& hex_name, std::u8string bin_name, Event_Pump* events = nullptr,
                const Convert_Options& options = {});

}  // namespace Reliability

#endif
