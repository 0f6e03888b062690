/*
 * Cuts four characters off the trimmed name and appends the new ending, or returns nothing without
 * a stem.
 */
#include "Output_Name.h"

#include "Text_Support.h"

std::optional<std::u8string> Output_Name_For(std::u8string_view hex_name) {
    const auto stem = Text_Support::Without_Last_Characters(Text_Support::Trimmed(hex_name), 4);
    if (!stem) return std::nullopt;
    std::u8string name(*stem);
    name += u8".bin";
    return name;
}
