// Why a line meant as a record is not a valid one: what a person needs to
// find the slip in an editor. Worked out only for lines already rejected,
// so a clean file never pays for it.
#ifndef TARVOSS_RECORD_FAULT_H
#define TARVOSS_RECORD_FAULT_H

#include <array>
#include <cstdint>
#include <string_view>

struct Record_Fault {
    enum class Kind {
        none,
        indented_with_tab,  // a tab before the colon
        not_a_digit,        // character: where a hexadecimal digit belongs
        space_inside,       // a space where a hexadecimal digit belongs
        too_short,          // the line ends after had of the needed characters
        checksum,           // the checksum field says stated, the bytes give computed
        text_after_record,  // text from column on, after the checksum
        address_length,     // an address record of type with count data bytes
        // S-records and TI-TXT
        unknown_type,       // character: no S-record type (S4, or no digit after the S)
        srec_length,        // an S-record of type whose count, count, is too small, or leaves data in an S5-S9
        record_count,       // an S5 or S6 that counts needed data records where had came before it
        past_4_gib,         // data that would run past 0xFFFFFFFF
        byte_size,          // a TI-TXT byte of had digits, from column
        address_size,       // a TI-TXT @ line with had digits
        data_before_address,  // TI-TXT data before the first @ line
        line_too_long,      // a TI-TXT line longer than the reader keeps
    };

    Kind kind = Kind::none;
    // not_a_digit: the character's bytes (one for a stray byte).
    std::array<char8_t, 4> character{};
    std::uint8_t character_size = 0;
    // too_short: characters on the line, and what its count asks for, or
    // the shortest record's size when even the count is missing.
    std::uint32_t had = 0;
    std::uint32_t needed = 0;
    bool without_count = false;
    // checksum
    std::uint8_t stated = 0;
    std::uint8_t computed = 0;
    // text_after_record, byte_size: the 1-based column in the line as it stands.
    std::uint64_t column = 0;
    // address_length, srec_length
    std::uint8_t type = 0;
    std::uint8_t count = 0;

    std::u8string_view Character() const { return {character.data(), character_size}; }
    friend bool operator==(const Record_Fault&, const Record_Fault&) = default;
};

#endif
