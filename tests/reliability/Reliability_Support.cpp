/*
 * Runs whole conversions for the suites with silent progress, and derives region names from the
 * output name.
 */
#include "Reliability_Support.h"

namespace Reliability {

Outcome Convert(const std::u8string& hex_name, const std::u8string& bin_name, Event_Pump* events,
                const Conversion_Settings& settings) {
    Quiet_Progress quiet;
    Outcome outcome;
    // Without events, the quiet indicator itself serves as the event pump.
    outcome.report = Convert_File(hex_name, bin_name, settings, quiet, events ? *events : static_cast<Event_Pump&>(quiet));
    outcome.result = outcome.report.Converted();
    return outcome;
}

Conversion_Settings Split(const std::u8string& output, Conversion_Settings settings) {
    // Captured by copy, since the returned settings outlive the argument.
    settings.region_name = [output](std::uint64_t start) { return Region_Name_For(output, start); };
    return settings;
}

}  // namespace Reliability
