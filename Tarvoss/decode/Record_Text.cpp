/*
 * Turns pairs of hexadecimal digits into bytes and, when a pair fails, works out the reason to
 * report. Field is the checked read: it first rules out a line that ends too early, then decodes
 * the pair, and only on failure looks for the offending character.
 */
#include "Record_Text.h"

#include <algorithm>

#include "Hex_Digits.h"
#include "text/Text_Support.h"

namespace Record_Text {

using Hex_Digits::kValue;

bool Pair_To_Byte(std::u8string_view shortened, std::uint8_t& value) {
    value = 0;
    if (shortened.empty()) return false;
    const int high = kValue[shortened.front()];
    if (high < 0) return false;
    value = static_cast<std::uint8_t>(high * 16);
    if (shortened.size() < 2) return false;
    const int low = kValue[shortened[1]];
    if (low < 0) return false;
    value = static_cast<std::uint8_t>(value + low);
    return true;
}

std::size_t Text_After(std::u8string_view line, std::size_t size) {
    return size >= line.size() ? std::u8string_view::npos : line.find_first_not_of(u8" \t\x1A", size);
}

Record_Fault Field_Fault(std::u8string_view line, std::size_t at) {
    Record_Fault fault;
    // A digit here means the second character is at fault: in "4G" the G is named. One of the two
    // must be a non-digit inside the line.
    if (kValue[line[at]] >= 0) ++at;
    if (line[at] == u8' ') {
        fault.kind = Record_Fault::Kind::space_inside;
        return fault;
    }
    fault.kind = Record_Fault::Kind::not_a_digit;
    const auto character = line.substr(at, std::min(Text_Support::Character_Size(line.substr(at)), fault.character.size()));
    fault.character_size = static_cast<std::uint8_t>(character.size());
    std::copy(character.begin(), character.end(), fault.character.begin());
    return fault;
}

Record_Fault Field(std::u8string_view line, std::size_t at, std::uint32_t needed, std::uint8_t& value) {
    Record_Fault fault;
    // A stray character in the last place is reported as itself: a lone "4" is too short, a lone
    // "G" is not a digit.
    if (at + 2 > line.size() && line.find_first_not_of(u8"0123456789ABCDEFabcdef", at) == std::u8string_view::npos) {
        fault.kind = Record_Fault::Kind::too_short;
        fault.had = static_cast<std::uint32_t>(Text_Support::Character_Count(line));
        fault.needed = needed;
        return fault;
    }
    if (!Pair_To_Byte(line.substr(at, 2), value)) fault = Field_Fault(line, at);
    return fault;
}

}  // namespace Record_Text
