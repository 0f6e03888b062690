/*
 * Builds the preset table as one string: a header, a row of aligned columns for each preset, and a
 * closing note on the check column.
 */
#include "Crc_List.h"

#include <cstdio>

#include "Crc.h"

std::string Crc_List() {
    // sizeof counts the closing null, so the CRC is fed sizeof - 1 = 9 bytes.
    static constexpr char kCheckText[] = "123456789";
    std::string text = "name                    width  poly        init        refin refout xorout      check\n";
    for (const auto& preset : Crc_Presets()) {
        const auto& p = preset.parameters;
        // Worked out here, not copied from the table: the list shows what a stamp would hold.
        const auto check = Crc::Of(p, std::span(reinterpret_cast<const std::uint8_t*>(kCheckText), sizeof kCheckText - 1));
        // Hex digits rounded up: 16 bits take 4, 5 bits take 2. Padding by 8 - digits then keeps
        // the columns aligned for widths up to 32.
        const int digits = static_cast<int>((p.width + 3) / 4);
        char line[200];
        std::snprintf(line, sizeof line, "%-23.*s %5u  0x%0*X%*s 0x%0*X%*s %-5s %-6s 0x%0*X%*s 0x%0*X%s\n",
                      static_cast<int>(preset.name.size()), preset.name.data(), p.width, digits, p.poly, 8 - digits, "",
                      digits, p.init, 8 - digits, "", p.refin ? "1" : "0", p.refout ? "1" : "0", digits, p.xorout,
                      8 - digits, "", digits, check, p.words_le ? "  (fed 32-bit little-endian words)" : "");
        text += line;
    }
    return text + "check: the CRC of the ASCII bytes \"123456789\"; a stamp stores it little-endian unless ,be\n";
}
