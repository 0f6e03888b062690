#include "HEX_Support.h"

#include <bit>
#include <new>

#include "API_Support.h"
#include "Text_Support.h"

static_assert(std::endian::native == std::endian::little,
              "the decoder places address and checksum bytes for little-endian memory");

namespace {

// Digit value, or -1. Upper-casing first only matters for a to f.
int Digit_Value(char8_t c) {
    if (c >= u8'0' && c <= u8'9') return c - u8'0';
    if (c >= u8'a' && c <= u8'f') c = static_cast<char8_t>(c - (u8'a' - u8'A'));
    if (c >= u8'A' && c <= u8'F') return c - u8'A' + 10;
    return -1;
}

// The field as Hex_Pair_To_Byte leaves it: trimmed, then its first two
// characters. Any byte of a multi-byte character is no digit, so working on
// bytes gives the same verdict as working on characters.
std::u8string_view Shortened(std::u8string_view field) {
    field = Text_Support::Trimmed(field);
    if (field.size() > 2) {
        std::size_t second_end = 1;
        while (second_end < field.size() && (field[second_end] & 0xC0) == 0x80) ++second_end;
        if (second_end < field.size()) ++second_end;
        while (second_end < field.size() && (field[second_end] & 0xC0) == 0x80) ++second_end;
        field = field.substr(0, second_end);
    }
    return field;
}

bool Pair_To_Byte(std::u8string_view shortened, std::uint8_t& value) {
    value = 0;
    if (shortened.empty()) return false;
    const int high = Digit_Value(shortened.front());
    if (high < 0) return false;
    value = static_cast<std::uint8_t>(high * 16);
    const int low = Digit_Value(shortened.back());
    if (low < 0) return false;
    value = static_cast<std::uint8_t>(value + low);
    return true;
}

// The field at 1-based character k: two characters, one when the line ends
// at k, none when it ends before. Every field before k decoded, so the line
// is plain ASCII up to k and characters are bytes there.
std::u8string_view Field_At(std::u8string_view line, std::size_t k) {
    const std::size_t start = k - 1;
    if (start >= line.size()) return {};
    return line.substr(start, 2);
}

bool Field_To_Byte(std::u8string_view line, std::size_t k, std::uint8_t& value) {
    return Pair_To_Byte(Shortened(Field_At(line, k)), value);
}

}  // namespace

bool Hex_Pair_To_Byte(std::u8string& strHex, std::uint8_t& bytValue) {
    try {
        strHex = std::u8string(Shortened(strHex));
        return Pair_To_Byte(strHex, bytValue);
    } catch (...) {
        return false;
    }
}

bool Hex_Record_Decode(std::u8string& strLine, std::vector<std::uint8_t>& bytData,
                       std::int16_t& intRecType, std::int32_t& lngAddress) {
    try {
        std::uint8_t bytTemp[2] = {0, 0};
        Text_Support::Trim(strLine);
        const std::u8string_view line = strLine;
        if (line.empty() || line.front() != u8':') return false;

        std::uint16_t intSum = 0;
        const auto add = [&intSum](std::uint8_t byte) {
            intSum = static_cast<std::uint16_t>(intSum + byte);
        };

        if (!Field_To_Byte(line, 2, bytTemp[0])) return false;
        const std::size_t intCount = bytTemp[0];
        add(bytTemp[0]);
        bytData.assign(intCount, 0);

        bytTemp[0] = bytTemp[1] = 0;
        if (!Field_To_Byte(line, 4, bytTemp[1])) return false;
        add(bytTemp[1]);
        if (!Field_To_Byte(line, 6, bytTemp[0])) return false;
        add(bytTemp[0]);
        // Lands in the low 16 bits of lngAddress; its upper half stays as it was.
        if (!API_Support::Byte_To_Int16(&bytTemp[0], &lngAddress)) return false;

        if (!Field_To_Byte(line, 8, bytTemp[0])) return false;
        add(bytTemp[0]);
        intRecType = bytTemp[0];

        for (std::size_t i = 0; i < intCount; ++i) {
            if (!Field_To_Byte(line, 10 + 2 * i, bytData[i])) return false;
            add(bytData[i]);
        }

        std::uint8_t bytCheckSum = 0;
        if (!Field_To_Byte(line, 10 + 2 * intCount, bytCheckSum)) return false;

        // The two's complement of the sum's low byte: NOT, then 1 more,
        // except that NOT 0 is 255 and stands for the expected 0.
        if (!API_Support::Int16_To_Byte(&intSum, &bytTemp[0])) return false;
        if (!API_Support::BYTENot(bytTemp[0], bytTemp[0])) return false;
        if (bytTemp[0] == 255) return bytCheckSum == 0;
        return static_cast<std::uint8_t>(bytTemp[0] + 1) == bytCheckSum;
    } catch (...) {
        return false;
    }
}
