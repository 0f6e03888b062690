/*
 * Decodes one S-record line into type, address and data, stopping at the first fault. The type
 * digit fixes how many address bytes to expect, the count fixes where the record must end, and one
 * loop reads the bytes after the count through Record_Text::Field, summing as it goes. The record
 * is filled in only once the checks have passed, but the buffer is written during the loop, so its
 * bytes mean nothing after a fault.
 */
#include "Srec_Record.h"

#include <array>

#include "Record_Text.h"
#include "text/Text_Support.h"

namespace {

// The address's bytes by type; 0 for S4, which no one defined.
constexpr std::array<unsigned, 10> kAddressBytes = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
// "S", the type, the count, a 16-bit address and the checksum.
constexpr std::uint32_t kShortest = 10;

bool Has_Data(unsigned type) { return type <= 3; }

}  // namespace

bool Srec_Meant(std::u8string_view line) {
    const auto first = line.find_first_not_of(u8" \t");
    return first != std::u8string_view::npos && line[first] == u8'S';
}

Record_Fault Srec_Read(std::u8string_view line, std::uint8_t* buffer, Srec_Record& record) {
    Record_Fault fault;
    // Leading spaces are already cut, but Srec_Meant lets tabs through as well, so a line meant as
    // a record that does not start with "S" has a tab before it.
    if (line.empty() || line.front() != u8'S') return {Record_Fault::Kind::indented_with_tab};
    if (line.size() < 2) {
        fault.kind = Record_Fault::Kind::too_short;
        fault.had = 1;
        fault.needed = kShortest;
        fault.without_count = true;
        return fault;
    }
    const char8_t digit = line[1];
    // The range test must come first, as it keeps the table index within 0 to 9.
    if (digit < u8'0' || digit > u8'9' || kAddressBytes[digit - u8'0'] == 0) {
        fault.kind = Record_Fault::Kind::unknown_type;
        const auto character = line.substr(1, std::min(Text_Support::Character_Size(line.substr(1)), fault.character.size()));
        fault.character_size = static_cast<std::uint8_t>(character.size());
        std::copy(character.begin(), character.end(), fault.character.begin());
        return fault;
    }
    const unsigned type = digit - u8'0';
    const unsigned address_bytes = kAddressBytes[type];

    std::uint8_t count = 0;
    fault = Record_Text::Field(line, 2, kShortest, count);
    // The count that gives the real length was not read, so needed is only the shortest form.
    if (fault.kind == Record_Fault::Kind::too_short) fault.without_count = true;
    if (fault.kind != Record_Fault::Kind::none) return fault;
    // Too few bytes for the address and the checksum: the fields cannot be told apart.
    if (count < address_bytes + 1) {
        fault.kind = Record_Fault::Kind::srec_length;
        fault.type = static_cast<std::uint8_t>(type);
        fault.count = count;
        return fault;
    }
    // Four characters for "S", type and count, then two a byte: S9030000FC has count 3, which
    // makes 10.
    const std::uint32_t needed = 4 + 2u * count;
    unsigned sum = count;
    std::uint32_t address = 0;
    const std::size_t data_size = count - address_bytes - 1;
    for (unsigned i = 0; i < count; ++i) {
        std::uint8_t value = 0;
        fault = Record_Text::Field(line, 4 + 2 * std::size_t{i}, needed, value);
        if (fault.kind != Record_Fault::Kind::none) return fault;
        if (i + 1 == count) {
            // The last byte is the checksum and stays out of the sum: for S9030000FC the sum is 3
            // and its complement FC.
            const auto computed = static_cast<std::uint8_t>(~sum);
            if (value != computed) {
                fault.kind = Record_Fault::Kind::checksum;
                fault.stated = value;
                fault.computed = computed;
                return fault;
            }
            break;
        }
        sum += value;
        if (i < address_bytes) address = address << 8 | value;
        else buffer[i - address_bytes] = value;
    }
    const std::size_t after = Record_Text::Text_After(line, needed);
    if (after != std::u8string_view::npos) {
        fault.kind = Record_Fault::Kind::text_after_record;
        fault.column = after + 1;
        return fault;
    }
    // The count records and the start address hold nothing after their address.
    if (!Has_Data(type) && data_size != 0) {
        fault.kind = Record_Fault::Kind::srec_length;
        fault.type = static_cast<std::uint8_t>(type);
        fault.count = count;
        return fault;
    }
    // Data may end exactly at 4 GiB: one byte at FFFFFFFF fits, two do not. Only type 3 has both
    // data and a 32-bit address.
    if (type == 3 && std::uint64_t{address} + data_size > std::uint64_t{1} << 32) {
        fault.kind = Record_Fault::Kind::past_4_gib;
        return fault;
    }
    record.type = type;
    record.address = address;
    record.data = {buffer, data_size};
    return fault;
}
