// The Motorola S-record as Tarvoss reads it, one line at a time: "S", the
// type's digit, then two hexadecimal digits a byte: the count of the bytes
// after it, the address (two, three or four bytes by type), the data and
// the checksum, the ones' complement of the sum of the count, address and
// data bytes. Only spaces, tabs and 0x1A may follow.
#ifndef TARVOSS_SREC_RECORD_H
#define TARVOSS_SREC_RECORD_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "Record_Fault.h"

struct Srec_Record {
    unsigned type = 0;  // 0-3 or 5-9
    std::uint32_t address = 0;
    std::span<const std::uint8_t> data;  // in the buffer Srec_Read was given
};

// A buffer for any record's data.
constexpr std::size_t kSrecDataSize = 256;

// A line meant as an S-record: its first character after spaces and tabs is "S".
bool Srec_Meant(std::u8string_view line);

// Reads a line meant as an S-record, its leading U+0020 cut and without its
// line end; Kind::none when it is a valid one, the fields then set. Whether
// an S5 or S6 counts the records before it is the caller's to check.
Record_Fault Srec_Read(std::u8string_view line, std::uint8_t* buffer, Srec_Record& record);

#endif
