#include "Option_Values.h"

#include <charconv>
#include <limits>

namespace Option_Values {

std::optional<std::uint64_t> Number(std::string_view text, std::uint64_t most) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    // from_chars takes neither a sign nor spaces: "-1", "+1" and " 1" stop at once.
    std::uint64_t value = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc{} || rest != text.data() + text.size() || value > most) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> Size(std::string_view text) {
    std::uint64_t unit = 1;
    if (!text.empty()) {
        switch (text.back()) {
            case 'K': case 'k': unit = std::uint64_t{1} << 10; break;
            case 'M': case 'm': unit = std::uint64_t{1} << 20; break;
            case 'G': case 'g': unit = std::uint64_t{1} << 30; break;
            default: break;
        }
    }
    if (unit != 1) text.remove_suffix(1);
    const auto value = Number(text, std::numeric_limits<std::uint64_t>::max() / unit);
    if (!value) return std::nullopt;
    return *value * unit;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> Range(std::string_view text, std::uint64_t most) {
    const auto dash = text.find('-', 1);
    if (dash == std::string_view::npos) return std::nullopt;
    const auto from = Number(text.substr(0, dash), most);
    const auto to = Number(text.substr(dash + 1), most);
    if (!from || !to || *to <= *from) return std::nullopt;
    return std::pair{*from, *to};
}

}  // namespace Option_Values
