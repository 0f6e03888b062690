// What every text record format here shares: a byte is two hexadecimal
// digits, only white space and a DOS end-of-file mark may follow a record,
// and a field that is no byte is named by its first character that is no digit.
#ifndef TARVOSS_RECORD_TEXT_H
#define TARVOSS_RECORD_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Record_Fault.h"

namespace Record_Text {

// Two hexadecimal digits and nothing else: a field left with one
// character (a lost digit, a space beside it) is no byte. On false, value
// holds 0 when the first digit was rejected, else that digit's value times 16.
bool Pair_To_Byte(std::u8string_view shortened, std::uint8_t& value);

// The 0-based place of anything but spaces, tabs and 0x1A after a record's
// size characters, or npos.
std::size_t Text_After(std::u8string_view line, std::size_t size);

// Why the field at 0-based byte at, inside the line, is no byte: a space,
// or the first character there that is no digit, named.
Record_Fault Field_Fault(std::u8string_view line, std::size_t at);

// Why the field at 0-based byte at is no byte, or fault.kind none when it
// is one (value then set); a line that ends inside it is too_short, with
// needed the characters the record needs so far.
Record_Fault Field(std::u8string_view line, std::size_t at, std::uint32_t needed, std::uint8_t& value);

}  // namespace Record_Text

#endif
