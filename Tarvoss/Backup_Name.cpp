#include "Backup_Name.h"

#include <charconv>
#include <cstdint>
#include <random>

#include "Text_Support.h"

namespace Backup_Name {

namespace {

constexpr std::mt19937::result_type kFixedSeed = 5489u;

std::mt19937& Fixed_Generator() {
    static std::mt19937 generator(kFixedSeed);
    return generator;
}

// The top 24 bits of one draw: every value is an exact float below 1.
float Fraction_From(std::uint32_t bits) {
    return static_cast<float>(bits >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

float Next_Fraction() { return Fraction_From(static_cast<std::uint32_t>(Fixed_Generator()())); }

float Retry_Fraction() {
    static std::mt19937 generator{std::random_device{}()};
    return Fraction_From(static_cast<std::uint32_t>(generator()));
}

std::u8string Fraction_Text(float r) {
    char text[64];
    // Fixed notation: never an exponent, so no sign appears.
    const auto result = std::to_chars(text, text + sizeof text, r, std::chars_format::fixed);
    std::string_view digits(text, static_cast<std::size_t>(result.ptr - text));
    if (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return std::u8string(Text_Support::As_Utf8(digits));
}

std::u8string Make(std::u8string_view image_name, float r) {
    std::u8string name(image_name);
    name += Fraction_Text(r);
    name += u8".BAK";
    return name;
}

namespace Testing {
void Reset() { Fixed_Generator().seed(kFixedSeed); }
}

}  // namespace Backup_Name
