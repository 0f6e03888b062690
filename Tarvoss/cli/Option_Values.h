// The values tarvoss-cli's options take, read strictly: no sign, no spaces,
// nothing after the number but a size's unit.
#ifndef TARVOSS_CLI_OPTION_VALUES_H
#define TARVOSS_CLI_OPTION_VALUES_H

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace Option_Values {

// Hexadecimal after 0x (or 0X), decimal otherwise; nothing above most.
std::optional<std::uint64_t> Number(std::string_view text, std::uint64_t most);

// A number of bytes, times 1,024 after K, 1,048,576 after M, 1,073,741,824 after G.
std::optional<std::uint64_t> Size(std::string_view text);

// A-B: two numbers, B above A.
std::optional<std::pair<std::uint64_t, std::uint64_t>> Range(std::string_view text, std::uint64_t most);

}  // namespace Option_Values

#endif
