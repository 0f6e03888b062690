#include "Reliability_Support.h"

namespace Reliability {

Outcome Convert(const std::u8string& hex_name, std::u8string bin_name, Event_Pump* events,
                const Convert_Options& options) {
    Quiet_Progress quiet;
    Outcome outcome;
    outcome.result = Tarvoss_Convert(hex_name, bin_name, quiet, events ? *events : static_cast<Event_Pump&>(quiet),
                                     &outcome.report, options);
    return outcome;
}

}  // namespace Reliability
