/*
 * Picks the format from the first line whose first non-blank character is a known mark.
 */
#include "Input_Format.h"

Input_Format Detect_Format(std::u8string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        at = text.find_first_not_of(u8" \t\r\n", at);
        if (at == std::u8string_view::npos) break;
        const char8_t first = text[at];
        if (first == u8':') return Input_Format::ihex;
        if (first == u8'@') return Input_Format::titxt;
        if (first == u8'S' && at + 1 < text.size() && text[at + 1] >= u8'0' && text[at + 1] <= u8'9')
            return Input_Format::srec;
        // Skips the rest of an unmarked line; npos ends the loop.
        at = text.find_first_of(u8"\r\n", at);
    }
    // Empty or unmarked text counts as ihex.
    return Input_Format::ihex;
}
