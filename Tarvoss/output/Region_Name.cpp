#include "Region_Name.h"

#include <cstdio>

#include "Output_Name.h"
#include "text/Text_Support.h"

std::u8string Region_Name_For(std::u8string_view output, std::uint64_t start) {
    const auto file = File_Name_Part(output);
    const auto dot = file.find_last_of(u8'.');
    // A name's leading dot begins no extension: ".bin" has none.
    const std::size_t cut = output.size() - file.size() + (dot == 0 || dot == std::u8string_view::npos ? file.size() : dot);
    char digits[16];
    std::snprintf(digits, sizeof digits, "@%08llX", static_cast<unsigned long long>(start));
    std::u8string name(output.substr(0, cut));
    name += Text_Support::As_Utf8(digits);
    name += output.substr(cut);
    return name;
}
