// --stamp ADDR=KIND, read into a stamp: a CRC by name or by parameters,
// a length, a number, a text, or the build time.
#ifndef TARVOSS_CLI_STAMP_OPTION_H
#define TARVOSS_CLI_STAMP_OPTION_H

#include <optional>
#include <string>

#include "Stamp.h"

// build_time: SOURCE_DATE_EPOCH as the environment gives it, if at all.
// False, with the reason, when the value is malformed.
bool Read_Stamp(const std::string& value, const std::optional<std::string>& build_time, Stamp& stamp, std::string& error);

#endif
