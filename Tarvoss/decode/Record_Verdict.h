// The verdict on a record whose every field decoded: its address placed
// and its checksum formed through Plemondra. Inline, as the record loop
// takes it on every clean line; the field-by-field reader takes it too.
#ifndef TARVOSS_RECORD_VERDICT_H
#define TARVOSS_RECORD_VERDICT_H

#include <cstdint>

#include "API_Support.h"
#include "Clean_Record.h"

enum class Record_Verdict {
    valid,
    invalid,              // not a well-formed record with a correct checksum
    library_unavailable,  // Plemondra could not be loaded, or lacks a function the record needed
};

namespace Record_Verdicts {

// The address bytes into the low 16 bits of lngAddress, through Plemondra;
// its upper half stays as it was. False when the binding fails.
inline bool Place_Address(Clean_Record::Fields& fields, std::int32_t& lngAddress) {
    std::uint8_t* const bytTemp = fields.call_bytes;
    bytTemp[0] = fields.low;
    bytTemp[1] = fields.high;
    return API_Support::Byte_To_Int16(&bytTemp[0], &lngAddress);
}

// The two's complement of the sum's low byte, formed through Plemondra: NOT,
// then 1 more, except that NOT 0 is 255 and stands for the expected 0.
// False when a binding fails.
inline bool Expected_Checksum(Clean_Record::Fields& fields, std::uint8_t& expected) {
    std::uint16_t& intSum = fields.call_sum;
    intSum = static_cast<std::uint16_t>(fields.sum);
    std::uint8_t* const bytTemp = fields.call_bytes;
    bytTemp[0] = bytTemp[1] = 0;
    if (!API_Support::Int16_To_Byte(&intSum, &bytTemp[0])) return false;
    if (!API_Support::BYTENot(bytTemp[0], bytTemp[0])) return false;
    expected = bytTemp[0] == 255 ? 0 : static_cast<std::uint8_t>(bytTemp[0] + 1);
    return true;
}

// Address records hold their address and nothing else: two bytes for a
// segment or linear base (02, 04), four for a start address (03, 05).
constexpr bool Length_Fits_Type(unsigned type, unsigned count) {
    return type - 2u > 3u || count == 2u + 2u * (type & 1u);
}

}  // namespace Record_Verdicts

inline Record_Verdict Hex_Record_Verdict(Clean_Record::Fields& fields, std::int16_t& intRecType,
                                         std::int32_t& lngAddress) {
    if (!Record_Verdicts::Place_Address(fields, lngAddress)) return Record_Verdict::library_unavailable;
    intRecType = fields.type;
    std::uint8_t expected = 0;
    if (!Record_Verdicts::Expected_Checksum(fields, expected)) return Record_Verdict::library_unavailable;
    return expected == fields.checksum && Record_Verdicts::Length_Fits_Type(fields.type, fields.count)
               ? Record_Verdict::valid
               : Record_Verdict::invalid;
}

#endif
