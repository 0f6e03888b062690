#include "Backup_Name.h"

#include <algorithm>
#include <bit>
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
    // Dropping 8 bits leaves at most 16777215, which a float's 24-bit significand holds exactly,
    // so the result cannot round up to 1.
    return static_cast<float>(bits >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

float Next_Fraction() { return Fraction_From(static_cast<std::uint32_t>(Fixed_Generator()())); }

float Retry_Fraction() {
    static std::mt19937 generator{std::random_device{}()};
    return Fraction_From(static_cast<std::uint32_t>(generator()));
}

std::u8string Fraction_Text(float r) {
    // Worked in whole numbers, not by std::to_chars: its floating-point
    // formatting would bring the maths library into every run's loading.
    // r is k / 2^24; with one decimal more each time, the nearer of the two
    // decimals around r that reads back as it, the even one at equal distance.
    const auto k = static_cast<std::uint32_t>(r * 16777216.0f);
    if (k == 0) return u8"0";
    // Half the gap to the next float, in units of 2^-24 / 10^decimals, is
    // 10^decimals / 2^(25 - bits). (Reading back at exactly half a gap, and
    // the narrower gap below a power of two, decide no k: every one was tried.)
    const auto shift = 25 - static_cast<unsigned>(std::bit_width(k));
    std::uint64_t power = 1;
    for (std::size_t decimals = 1;; ++decimals) {
        power *= 10;
        const std::uint64_t scaled = std::uint64_t{k} * power;  // r * 10^decimals, in units of 2^-24
        const std::uint64_t low = scaled >> 24;
        const std::uint64_t low_distance = scaled - (low << 24), high_distance = ((low + 1) << 24) - scaled;
        const bool low_reads = low_distance << shift < power, high_reads = high_distance << shift < power;
        if (!low_reads && !high_reads) continue;
        const bool high = high_reads && (!low_reads || high_distance < low_distance ||
                                         (high_distance == low_distance && low % 2 == 1));
        const std::string digits = std::to_string(high ? low + 1 : low);
        return u8"." + std::u8string(decimals - digits.size(), u8'0') + std::u8string(Text_Support::As_Utf8(digits));
    }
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
        // Only the first try advances the fixed sequence, so taken names don't shift the fractions
        // of later images.
        const float r = draw == 0 ? Next_Fraction() : Retry_Fraction();
        move.name = Make(image_name, r);
        move.result = try_name(File_Support::Path_Of(move.name), move.error);
        if (move.result == File_Support::Rename_Result::failed && Too_Long(move.error)) {
            const auto fitting = Make_Fitting(image_name, r);
            // Equal names mean the file name already fitted, so cutting cannot help and the
            // failure is returned.
            if (fitting != move.name) {
                move.name = fitting;
                move.error.clear();
                move.shortened = true;
                move.result = try_name(File_Support::Path_Of(move.name), move.error);
            }
        }
        if (move.result != File_Support::Rename_Result::target_exists) return move;
    }
    // Every draw met a taken name: result is still target_exists, and name is the last one tried.
    return move;
}

namespace Testing {
void Reset() { Fixed_Generator().seed(kFixedSeed); }
}

}  // namespace Backup_Name
