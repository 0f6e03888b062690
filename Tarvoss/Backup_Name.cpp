/*
 * Picks a backup name from the image name, a fraction and .BAK, and hands it to the caller's
 * rename, drawing again while the name is taken. First draws share one process-wide generator with
 * a fixed seed, so their sequence is the same in every run and Reset rewinds it; redraws use a
 * generator seeded from the random device.
 */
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
    // Drops the zero before the point, so 0.5 becomes ".5"; a draw of exactly 0 is the lone digit
    // "0" and stays.
    if (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return std::u8string(Text_Support::As_Utf8(digits));
}

std::u8string Make(std::u8string_view image_name, float r) {
    std::u8string name(image_name);
    name += Fraction_Text(r);
    name += u8".BAK";
    return name;
}

Move Move_To_Backup(std::u8string_view image_name,
                    const std::function<File_Support::Rename_Result(const std::filesystem::path& backup,
                                                                    std::error_code& error)>& try_name) {
    Move move;
    for (int draw = 0; draw < kDraws; ++draw) {
        const float r = draw == 0 ? Next_Fraction() : Retry_Fraction();
        move.name = Make(image_name, r);
        move.result = try_name(File_Support::Path_Of(move.name), move.error);
        // Only a taken name is worth another draw; any other result returns at once. After kDraws
        // collisions the last name and its result go back.
        if (move.result != File_Support::Rename_Result::target_exists) return move;
    }
    return move;
}

namespace Testing {
void Reset() { Fixed_Generator().seed(kFixedSeed); }
}

}  // namespace Backup_Name
