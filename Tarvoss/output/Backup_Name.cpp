#include "Backup_Name.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <random>

#include "Output_Name.h"
#include "text/Text_Support.h"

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

std::u8string Make_Fitting(std::u8string_view image_name, float r) {
    const std::u8string suffix = Fraction_Text(r) + u8".BAK";
    const std::u8string_view file = File_Name_Part(image_name);
    const std::size_t own = image_name.size() - file.size();
    if (file.size() + suffix.size() <= kLongestName) return Make(image_name, r);
    // Cut back to a character's first byte, keeping at least one character.
    std::size_t keep = kLongestName > suffix.size() ? kLongestName - suffix.size() : 1;
    while (keep > 1 && keep < file.size() && (static_cast<unsigned char>(file[keep]) & 0xC0) == 0x80) --keep;
    std::u8string name(image_name.substr(0, own));
    name += file.substr(0, std::min(keep, file.size()));
    name += suffix;
    return name;
}

namespace {

bool Too_Long(const std::error_code& error) {
    // ERROR_FILENAME_EXCED_RANGE on Windows.
    return error == std::errc::filename_too_long || (error.category() == std::system_category() && error.value() == 206);
}

}  // namespace

Move Move_To_Backup(std::u8string_view image_name,
                    const std::function<File_Support::Rename_Result(const std::filesystem::path& backup,
                                                                    std::error_code& error)>& try_name) {
    Move move;
    for (int draw = 0; draw < kDraws; ++draw) {
        const float r = draw == 0 ? Next_Fraction() : Retry_Fraction();
        move.name = Make(image_name, r);
        move.result = try_name(File_Support::Path_Of(move.name), move.error);
        if (move.result == File_Support::Rename_Result::failed && Too_Long(move.error)) {
            const auto fitting = Make_Fitting(image_name, r);
            if (fitting != move.name) {
                move.name = fitting;
                move.error.clear();
                move.shortened = true;
                move.result = try_name(File_Support::Path_Of(move.name), move.error);
            }
        }
        if (move.result != File_Support::Rename_Result::target_exists) return move;
    }
    return move;
}

namespace Testing {
void Reset() { Fixed_Generator().seed(kFixedSeed); }
}

}  // namespace Backup_Name
