// The values tarvoss-cli's options take, read strictly: numbers with no
// sign, no spaces and nothing after them but a size's unit, and --stamp's
// ADDR=KIND.
#ifndef TARVOSS_CLI_OPTION_VALUES_H
#define TARVOSS_CLI_OPTION_VALUES_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "image/Stamp.h"

namespace Option_Values {

// Hexadecimal after 0x (or 0X), decimal otherwise; nothing above most.
std::optional<std::uint64_t> Number(std::string_view text, std::uint64_t most);

// A number of bytes, times 1,024 after K, 1,048,576 after M, 1,073,741,824 after G.
std::optional<std::uint64_t> Size(std::string_view text);

// A-B: two numbers, B above A.
std::optional<std::pair<std::uint64_t, std::uint64_t>> Range(std::string_view text, std::uint64_t most);

}  // namespace Option_Values

// --stamp ADDR=KIND, read into a stamp: a CRC by name or by parameters, a
// length, a number, a text, or the build time.
// build_time: SOURCE_DATE_EPOCH as the environment gives it, if at all.
// False, with the reason, when the value is malformed.
bool Read_Stamp(const std::string& value, const std::optional<std::string>& build_time, Stamp& stamp, std::string& error);


#endif
