#include "Temporary_Name.h"

#include <cstdint>
#include <random>

// Straight from the system's random source: a name is drawn once or twice
// a conversion, too seldom to seed a generator for.
std::u8string Temporary_Name() {
    static constexpr char8_t kLetters[] = u8"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::uint64_t kCount = sizeof kLetters - 1;
    std::random_device source;
    std::uint64_t bits = std::uint64_t{source()} << 32 | source();
    std::u8string name = u8"tarvoss-";
    for (int i = 0; i < 6; ++i, bits /= kCount) name += kLetters[bits % kCount];
    name += u8".part";
    return name;
}
