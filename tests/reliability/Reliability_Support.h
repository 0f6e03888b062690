// What the fault and model suites share beyond test_support: a whole
// conversion through the quiet stand-ins, and what it came to.
#ifndef TARVOSS_TESTS_RELIABILITY_SUPPORT_H
#define TARVOSS_TESTS_RELIABILITY_SUPPORT_H

#include <string>

#include "Conversion.h"
#include "Failure.h"
#include "cli/Messages.h"
#include "output/Region_Name.h"
#include "Fake_Progress.h"
#include "First_Backup.h"
#include "Record_Line.h"
#include "Temp_Folder.h"

namespace Reliability {

struct Outcome {
    bool result = false;
    Conversion_Result report;
};

// The conversion through a quiet indicator (and events, when given).
Outcome Convert(const std::u8string& hex_name, const std::u8string& bin_name, Event_Pump* events = nullptr,
                const Conversion_Settings& settings = {});

// Settings of one image a region, named as tarvoss-cli names them.
Conversion_Settings Split(const std::u8string& output, Conversion_Settings settings = {});

}  // namespace Reliability

#endif
