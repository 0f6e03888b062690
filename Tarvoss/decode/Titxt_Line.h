// TI-TXT as Tarvoss reads it, one line at a time: "@" and the hexadecimal
// address of the bytes that follow, lines of bytes (two hexadecimal digits
// each, apart by spaces or tabs), and "q" at the end.
#ifndef TARVOSS_TITXT_LINE_H
#define TARVOSS_TITXT_LINE_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "Record_Fault.h"

struct Titxt_Line {
    enum class Kind { address, data, end };
    Kind kind = Kind::data;
    std::uint32_t address = 0;           // of an address line
    std::span<const std::uint8_t> data;  // of a data line, in the buffer Titxt_Read was given
};

// A buffer for the bytes of any line the line reader hands out.
constexpr std::size_t kTitxtDataSize = 512;

// Reads a line that is not blank, its leading U+0020 cut and without its
// line end; Kind::none when it is a valid one, the fields then set. Data
// before the first address line is the caller's to refuse.
Record_Fault Titxt_Read(std::u8string_view line, std::uint8_t* buffer, Titxt_Line& read);

#endif
