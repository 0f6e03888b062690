#include "HEX_Support.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "Hex_Digits.h"
#include "Record_Text.h"
#include "text/Text_Support.h"

static_assert(std::endian::native == std::endian::little,
              "the decoder places address and checksum bytes for little-endian memory");

namespace {

using Hex_Digits::kValue;
using Hex_Digits::Decode_Four;
using Record_Text::Pair_To_Byte;
using Record_Text::Text_After;
using Record_Verdicts::Expected_Checksum;
using Record_Verdicts::Length_Fits_Type;
using Record_Verdicts::Place_Address;
// The fields of one record; its data bytes go straight into bytData.
using Record_Fields = Clean_Record::Fields;

// The field as Hex_Pair_To_Byte leaves it: trimmed, then its first two characters.
std::u8string_view Shortened(std::u8string_view field) {
    return Text_Support::First_Characters(Text_Support::Trimmed(field), 2);
}

// The field at 1-based character k: the two characters there, fewer when
// the line ends first. Every field before k decoded, so the line is plain
// ASCII up to k and characters are bytes there; any byte of a multi-byte
// character is no digit, so a field cut inside one gets the same verdict
// and value as the whole character would.
bool Field_To_Byte(std::u8string_view line, std::size_t k, std::uint8_t& value) {
    const std::size_t start = k - 1;
    return Pair_To_Byte(Shortened(start < line.size() ? line.substr(start, 2) : std::u8string_view()), value);
}

// The last field that decoded, in the line's order.
enum class Reached { nothing, count, address, type, all };

// The usual record, every field two hexadecimal digits and all of them on
// the line: read at once, without a branch per field. All or nothing: on
// false, bytData and the fields are not to be trusted.
bool Read_Plain(std::u8string_view line, std::vector<std::uint8_t>& bytData, Record_Fields& fields) {
    // The count, the address and the type make eight characters, one word.
    std::uint8_t head[4];
    unsigned sum = 0;
    if (line.size() < 11 || !Decode_Four(line.data() + 1, head, sum)) return false;
    const std::size_t count = head[0];
    if (line.size() < 11 + 2 * count) return false;
    fields.count = head[0];
    // Same count as the last record: the buffer keeps its size.
    bytData.resize(count);
    std::uint8_t* const data = bytData.data();
    fields.high = head[1];
    fields.low = head[2];
    fields.type = head[3];
    const char8_t* p = line.data() + 9;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4, p += 8)
        if (!Decode_Four(p, data + i, sum)) return false;
    int bad = 0;
    const auto next = [&p, &bad] {
        const int high = kValue[p[0]];
        const int low = kValue[p[1]];
        bad |= high | low;
        p += 2;
        return static_cast<unsigned>(high * 16 + low);
    };
    for (; i < count; ++i) {
        const unsigned value = next();
        data[i] = static_cast<std::uint8_t>(value);
        sum += value;
    }
    fields.checksum = static_cast<std::uint8_t>(next());
    fields.sum = sum;
    return bad >= 0;
}

// Field by field, up to the first field that fails.
// bytData is sized by the count and zeroed first; a data field that fails
// keeps its partial value, as Hex_Pair_To_Byte leaves it.
Reached Read_Fields(std::u8string_view line, std::vector<std::uint8_t>& bytData, Record_Fields& fields) {
    std::uint8_t count = 0;
    if (!Field_To_Byte(line, 2, count)) return Reached::nothing;
    fields.count = count;
    bytData.assign(count, 0);
    if (!Field_To_Byte(line, 4, fields.high) || !Field_To_Byte(line, 6, fields.low)) return Reached::count;
    if (!Field_To_Byte(line, 8, fields.type)) return Reached::address;
    unsigned sum = 0u + count + fields.high + fields.low + fields.type;
    for (std::size_t i = 0; i < count; ++i) {
        if (!Field_To_Byte(line, 10 + 2 * i, bytData[i])) return Reached::type;
        sum += bytData[i];
    }
    if (!Field_To_Byte(line, 10 + 2 * std::size_t{count}, fields.checksum)) return Reached::type;
    fields.sum = sum;
    return Reached::all;
}

}  // namespace

Record_Fault Hex_Record_Fault(std::u8string_view strLine) {
    const std::u8string_view trimmed = Text_Support::Trimmed(strLine);
    const auto colon = trimmed.find_first_not_of(u8" \t");
    if (colon == std::u8string_view::npos || trimmed[colon] != u8':') return {};
    if (colon != 0) return {Record_Fault::Kind::indented_with_tab};
    const std::u8string_view line = trimmed;

    // Field by field as Read_Fields goes: the first one that fails says why.
    std::uint32_t needed = 11;
    const auto field = [&](std::size_t k, std::uint8_t& value, Record_Fault& fault) {
        fault = Record_Text::Field(line, k - 1, needed, value);
        // The shortest record's size, whatever the count said.
        if (fault.kind == Record_Fault::Kind::too_short) fault.without_count = needed == 11;
        return fault.kind == Record_Fault::Kind::none;
    };
    Record_Fault fault;
    std::uint8_t count = 0;
    if (!field(2, count, fault)) return fault;
    needed = 11 + 2u * count;
    unsigned sum = count;
    std::uint8_t value = 0;
    std::uint8_t type = 0;
    for (std::size_t k = 4; k < 10 + 2 * std::size_t{count}; k += 2) {
        if (!field(k, value, fault)) return fault;
        if (k == 8) type = value;
        sum += value;
    }
    std::uint8_t stated = 0;
    if (!field(10 + 2 * std::size_t{count}, stated, fault)) return fault;
    const auto computed = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
    if (stated != computed) {
        fault.kind = Record_Fault::Kind::checksum;
        fault.stated = stated;
        fault.computed = computed;
        return fault;
    }
    const std::size_t after = Text_After(line, needed);
    if (after != std::u8string_view::npos) {
        fault.kind = Record_Fault::Kind::text_after_record;
        // Everything before is the record's ASCII, the trimmed spaces before it included.
        fault.column = after + 1 + (strLine.size() - Text_Support::Without_Leading_Spaces(strLine).size());
        return fault;
    }
    if (!Length_Fits_Type(type, count)) {
        fault.kind = Record_Fault::Kind::address_length;
        fault.type = type;
        fault.count = count;
    }
    return fault;
}

bool Hex_Pair_To_Byte(std::u8string& strHex, std::uint8_t& bytValue) {
    try {
        strHex = std::u8string(Shortened(strHex));
        return Pair_To_Byte(strHex, bytValue);
    } catch (...) {
        return false;
    }
}

Record_Verdict Hex_Record_Read(std::u8string_view strLine, std::vector<std::uint8_t>& bytData,
                               std::int16_t& intRecType, std::int32_t& lngAddress) {
    const std::u8string_view line = Text_Support::Trimmed(strLine);
    if (line.empty() || line.front() != u8':') return Record_Verdict::invalid;

    Record_Fields fields;
    const Reached reached = Read_Plain(line, bytData, fields) ? Reached::all : Read_Fields(line, bytData, fields);
    if (reached == Reached::all) {
        const Record_Verdict verdict = Hex_Record_Verdict(fields, intRecType, lngAddress);
        if (verdict == Record_Verdict::valid && Text_After(line, 11 + 2 * std::size_t{fields.count}) != std::u8string_view::npos)
            return Record_Verdict::invalid;
        return verdict;
    }
    if (reached < Reached::address) return Record_Verdict::invalid;
    if (!Place_Address(fields, lngAddress)) return Record_Verdict::library_unavailable;
    if (reached == Reached::type) intRecType = fields.type;
    return Record_Verdict::invalid;
}

bool Hex_Record_Decode(std::u8string& strLine, std::vector<std::uint8_t>& bytData,
                       std::int16_t& intRecType, std::int32_t& lngAddress) {
    try {
        Text_Support::Trim(strLine);
        return Hex_Record_Read(strLine, bytData, intRecType, lngAddress) == Record_Verdict::valid;
    } catch (...) {
        return false;
    }
}
