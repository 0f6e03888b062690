#include "HEX_Support.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "API_Support.h"
#include "Text_Support.h"

static_assert(std::endian::native == std::endian::little,
              "the decoder places address and checksum bytes for little-endian memory");

namespace {

// Digit values, -1 for anything else; upper-casing first only matters for a to f.
constexpr std::array<std::int8_t, 256> kDigits = [] {
    std::array<std::int8_t, 256> digits{};
    digits.fill(-1);
    for (int c = 0; c < 10; ++c) digits[static_cast<std::size_t>('0' + c)] = static_cast<std::int8_t>(c);
    for (int c = 0; c < 6; ++c) {
        digits[static_cast<std::size_t>('A' + c)] = static_cast<std::int8_t>(10 + c);
        digits[static_cast<std::size_t>('a' + c)] = static_cast<std::int8_t>(10 + c);
    }
    return digits;
}();

int Digit_Value(char8_t c) { return kDigits[c]; }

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

#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline bool Field_To_Byte(std::u8string_view line, std::size_t k, std::uint8_t& value) {
    // Two digits, the usual case, need no trimming or cutting.
    if (k < line.size()) {
        const int high = Digit_Value(line[k - 1]);
        const int low = Digit_Value(line[k]);
        if ((high | low) >= 0) {
            value = static_cast<std::uint8_t>(high * 16 + low);
            return true;
        }
    }
    return Pair_To_Byte(Shortened(Field_At(line, k)), value);
}

// The address bytes into the low 16 bits of lngAddress, through Plemondra;
// its upper half stays as it was. False when the binding fails.
bool Place_Address(std::uint8_t high, std::uint8_t low, std::int32_t& lngAddress) {
    const std::uint8_t bytTemp[2] = {low, high};
    return API_Support::Byte_To_Int16(&bytTemp[0], &lngAddress);
}

// The two's complement of the sum's low byte, formed through Plemondra: NOT,
// then 1 more, except that NOT 0 is 255 and stands for the expected 0.
// False when a binding fails.
bool Expected_Checksum(unsigned sum, std::uint8_t& expected) {
    const auto intSum = static_cast<std::uint16_t>(sum);
    std::uint8_t bytTemp[2] = {0, 0};
    if (!API_Support::Int16_To_Byte(&intSum, &bytTemp[0])) return false;
    if (!API_Support::BYTENot(bytTemp[0], bytTemp[0])) return false;
    expected = bytTemp[0] == 255 ? 0 : static_cast<std::uint8_t>(bytTemp[0] + 1);
    return true;
}

// Four data bytes from eight characters in one word: each lane is checked
// to be 0-9, A-F or a-f (no carries cross lanes while every byte is ASCII),
// turned into its nibble, and pairs are packed. False, writing nothing, on
// anything else.
bool Decode_Four(const char8_t* text, std::uint8_t* out, unsigned& sum) {
    constexpr std::uint64_t k01 = 0x0101010101010101ull, k80 = 0x8080808080808080ull;
    std::uint64_t x;
    std::memcpy(&x, text, 8);
    const std::uint64_t l = x | (k01 * 0x20);
    const std::uint64_t digit = (x + k01 * (0x80 - 0x30)) & ~(x + k01 * (0x80 - 0x3A));
    const std::uint64_t alpha = (l + k01 * (0x80 - 0x61)) & ~(l + k01 * (0x80 - 0x67));
    if (((digit | alpha) & k80 & ~x) != k80) return false;
    const std::uint64_t nib = (x & (k01 * 0x0F)) + 9 * ((x >> 6) & k01);
    const std::uint64_t lanes = ((nib & 0x00FF00FF00FF00FFull) << 4) | ((nib >> 8) & 0x00FF00FF00FF00FFull);
    sum += static_cast<unsigned>((lanes * 0x0001000100010001ull) >> 48);
    std::uint64_t packed = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFFull;
    packed = (packed | (packed >> 16)) & 0xFFFFFFFFull;
    const auto four = static_cast<std::uint32_t>(packed);
    std::memcpy(out, &four, 4);
    return true;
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
        if (!strLine.empty() && (strLine.front() == u8' ' || strLine.back() == u8' ')) Text_Support::Trim(strLine);
        const std::u8string_view line = strLine;
        if (line.empty() || line.front() != u8':') return false;

        // Fields go through locals, so their sum stays in a register.
        std::uint8_t byte = 0;
        if (!Field_To_Byte(line, 2, byte)) return false;
        const std::size_t intCount = byte;
        unsigned sum = byte;

        // Same count as the last record: the buffer keeps its size, and every
        // byte is written below, or zeroed when the record is rejected.
        bytData.resize(intCount);
        std::uint8_t* const data = bytData.data();
        std::size_t written = 0;
        const auto reject = [&] {
            std::fill(data + written, data + intCount, std::uint8_t{0});
            return false;
        };
        std::uint8_t expected = 0;

        if (line.size() >= 11 + 2 * intCount) {
            // Every field is there: decode them all without a branch per field.
            // Anything but hex digits falls to the field-by-field reading below.
            const char8_t* p = line.data() + 3;
            int bad = 0;
            const auto next = [&p, &bad] {
                const int h = kDigits[p[0]];
                const int l = kDigits[p[1]];
                bad |= h | l;
                p += 2;
                return static_cast<unsigned>(h * 16 + l);
            };
            const unsigned high = next();
            const unsigned low = next();
            const unsigned type = next();
            unsigned fast_sum = sum + high + low + type;
            std::size_t i = 0;
            for (; i + 4 <= intCount && bad >= 0; i += 4, p += 8) {
                if (!Decode_Four(p, data + i, fast_sum)) bad = -1;
            }
            for (; i < intCount && bad >= 0; ++i) {
                const unsigned value = next();
                data[i] = static_cast<std::uint8_t>(value);
                fast_sum += value;
            }
            const unsigned check = bad >= 0 ? next() : 0;
            if (bad >= 0) {
                if (!Place_Address(static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(low), lngAddress))
                    return reject();
                intRecType = static_cast<std::int16_t>(type);
                if (!Expected_Checksum(fast_sum, expected)) return false;
                return expected == check;
            }
        }

        std::uint8_t high = 0;
        if (!Field_To_Byte(line, 4, high)) return reject();
        std::uint8_t low = 0;
        if (!Field_To_Byte(line, 6, low)) return reject();
        sum += high + low;
        if (!Place_Address(high, low, lngAddress)) return reject();

        if (!Field_To_Byte(line, 8, byte)) return reject();
        sum += byte;
        intRecType = byte;

        for (std::size_t i = 0; i < intCount; ++i) {
            const bool decoded = Field_To_Byte(line, 10 + 2 * i, byte);
            data[i] = byte;  // a rejected field leaves its partial value
            written = i + 1;
            if (!decoded) return reject();
            sum += byte;
        }

        std::uint8_t bytCheckSum = 0;
        if (!Field_To_Byte(line, 10 + 2 * intCount, bytCheckSum)) return false;
        if (!Expected_Checksum(sum, expected)) return false;
        return expected == bytCheckSum;
    } catch (...) {
        return false;
    }
}
