/*
 * Sorts a line into address, end or data by its first character and decodes it. "@" and a lone "q"
 * or "Q" are tried first; whatever is left must be bytes of exactly two digits. The fields of read
 * change only once the line has passed, while buffer fills as the bytes are read.
 */
#include "Titxt_Line.h"

#include "Hex_Digits.h"
#include "Record_Text.h"

namespace {

using Hex_Digits::kValue;

constexpr std::u8string_view kBlank = u8" \t\x1A";

bool Blank_From(std::u8string_view line, std::size_t at) {
    return at >= line.size() || line.find_first_not_of(kBlank, at) == std::u8string_view::npos;
}

}  // namespace

Record_Fault Titxt_Read(std::u8string_view line, std::uint8_t* buffer, Titxt_Line& read) {
    Record_Fault fault;
    if (line.front() == u8'@') {
        std::size_t at = 1;
        std::uint64_t address = 0;
        // Digits beyond 64 bits are shifted out, which does not matter because the digit count
        // below decides whether the address fits: nine digits fail even with leading zeros.
        for (; at < line.size() && kValue[line[at]] >= 0; ++at) address = address << 4 | static_cast<std::uint64_t>(kValue[line[at]]);
        const std::size_t digits = at - 1;
        if (!Blank_From(line, at)) return Record_Text::Field_Fault(line, at);
        if (digits == 0 || digits > 8) {
            fault.kind = Record_Fault::Kind::address_size;
            fault.had = static_cast<std::uint32_t>(digits);
            return fault;
        }
        read.kind = Titxt_Line::Kind::address;
        read.address = static_cast<std::uint32_t>(address);
        return fault;
    }
    if ((line.front() == u8'q' || line.front() == u8'Q') && Blank_From(line, 1)) {
        read.kind = Titxt_Line::Kind::end;
        return fault;
    }
    std::size_t size = 0;
    for (std::size_t at = line.find_first_not_of(kBlank); at < line.size(); at = line.find_first_not_of(kBlank, at)) {
        const std::size_t start = at;
        while (at < line.size() && kValue[line[at]] >= 0) ++at;
        // What ends a run of digits is tested before the run's length, so "123G" reports the G,
        // while "123" reports a byte of three digits.
        if (at < line.size() && kBlank.find(line[at]) == std::u8string_view::npos) {
            fault = Record_Text::Field_Fault(line, at);
            // A space stands between bytes here; only a stray character is a fault.
            return fault;
        }
        if (at - start != 2) {
            fault.kind = Record_Fault::Kind::byte_size;
            fault.had = static_cast<std::uint32_t>(at - start);
            fault.column = start + 1;
            return fault;
        }
        buffer[size++] = static_cast<std::uint8_t>(kValue[line[start]] * 16 + kValue[line[start + 1]]);
    }
    read.kind = Titxt_Line::Kind::data;
    read.data = {buffer, size};
    return fault;
}
