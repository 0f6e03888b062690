// Hexadecimal digits as every record reader here takes them: 0-9, A-F and
// a-f, a byte at a time or eight characters in one word.
#ifndef TARVOSS_HEX_DIGITS_H
#define TARVOSS_HEX_DIGITS_H

#include <array>
#include <cstdint>
#include <cstring>

namespace Hex_Digits {

// Digit values, -1 for anything else.
inline constexpr std::array<std::int8_t, 256> kValue = [] {
    std::array<std::int8_t, 256> digits{};
    digits.fill(-1);
    for (int c = 0; c < 10; ++c) digits[static_cast<std::size_t>('0' + c)] = static_cast<std::int8_t>(c);
    for (int c = 0; c < 6; ++c) {
        digits[static_cast<std::size_t>('A' + c)] = static_cast<std::int8_t>(10 + c);
        digits[static_cast<std::size_t>('a' + c)] = static_cast<std::int8_t>(10 + c);
    }
    return digits;
}();

// The values of up to eight digits in a word, one a byte, unchecked: right
// for every digit, meaningless for anything else.
constexpr std::uint64_t Nibbles(std::uint64_t text) {
    constexpr std::uint64_t k01 = 0x0101010101010101ull;
    return (text & (k01 * 0x0F)) + 9 * ((text >> 6) & k01);
}

// Pairs of nibbles joined: byte i of the digits' bytes in 16-bit lane i.
constexpr std::uint64_t Byte_Lanes(std::uint64_t nibbles) {
    constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;
    return ((nibbles & kLanes) << 4) | ((nibbles >> 8) & kLanes);
}

// Four bytes from eight characters in one word, their sum added to sum:
// each lane is checked to be a digit (no carries cross lanes while every
// byte is ASCII), turned into its nibble, and pairs are packed. False,
// writing nothing, on anything else. Little-endian words.
[[gnu::always_inline]] inline bool Decode_Four(const char8_t* text, std::uint8_t* out, unsigned& sum) {
    constexpr std::uint64_t k01 = 0x0101010101010101ull, k80 = 0x8080808080808080ull;
    std::uint64_t x;
    std::memcpy(&x, text, 8);
    const std::uint64_t l = x | (k01 * 0x20);
    const std::uint64_t digit = (x + k01 * (0x80 - 0x30)) & ~(x + k01 * (0x80 - 0x3A));
    const std::uint64_t alpha = (l + k01 * (0x80 - 0x61)) & ~(l + k01 * (0x80 - 0x67));
    if (((digit | alpha) & k80 & ~x) != k80) return false;
    const std::uint64_t lanes = Byte_Lanes(Nibbles(x));
    sum += static_cast<unsigned>((lanes * 0x0001000100010001ull) >> 48);
    std::uint64_t packed = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFFull;
    packed = (packed | (packed >> 16)) & 0xFFFFFFFFull;
    const auto four = static_cast<std::uint32_t>(packed);
    std::memcpy(out, &four, 4);
    return true;
}

}  // namespace Hex_Digits

#endif
