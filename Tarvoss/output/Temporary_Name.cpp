#include "Temporary_Name.h"

#include <random>

std::u8string Temporary_Name() {
    static constexpr char8_t kLetters[] = u8"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::u8string name = u8"tarvoss-";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(generator)];
    name += u8".part";
    return name;
}
