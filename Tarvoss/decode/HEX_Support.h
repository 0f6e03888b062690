// The Intel HEX record format as Tarvoss reads it: one record line at a time.
#ifndef TARVOSS_HEX_SUPPORT_H
#define TARVOSS_HEX_SUPPORT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Clean_Record.h"
#include "Record_Fault.h"
#include "Record_Verdict.h"

// Decodes one two-character hexadecimal field. strHex comes back without
// its leading and trailing spaces and cut to its first two characters,
// which must both be hexadecimal digits (a lone "7" is no byte). On false,
// bytValue holds 0 when the first digit was rejected, and that digit's
// value times 16 when the second was, or was missing.
bool Hex_Pair_To_Byte(std::u8string& strHex, std::uint8_t& bytValue);

// Reads a line as a record; its leading and trailing U+0020 are no part of
// it. Every field is two hexadecimal digits, only spaces, tabs and 0x1A may
// follow the checksum, and a type 02-05 record holds its address's bytes. The out-parameters are written as their fields decode, so a rejected
// line may leave them changed: bytData resized to the byte count and filled
// as far as its fields decoded, intRecType and the low 16 bits of lngAddress
// set. The upper 16 bits of lngAddress are never written. Plemondra is first
// needed once the address has decoded: a line rejected before that is
// invalid whether the library is there or not. Throws only std::bad_alloc.
Record_Verdict Hex_Record_Read(std::u8string_view strLine, std::vector<std::uint8_t>& bytData,
                               std::int16_t& intRecType, std::int32_t& lngAddress);

// Hex_Record_Read's verdict as a truth value: true for a valid record only.
// strLine comes back trimmed of U+0020. Never throws.
bool Hex_Record_Decode(std::u8string& strLine, std::vector<std::uint8_t>& bytData,
                       std::int16_t& intRecType, std::int32_t& lngAddress);

// Why a line that begins with ":" after spaces and tabs is not a valid
// record, by the same reading as Hex_Record_Read (its checksum formed
// without Plemondra); Kind::none for a valid record and for any line that is
// not meant as one.
Record_Fault Hex_Record_Fault(std::u8string_view strLine);

#endif
