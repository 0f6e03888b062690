#ifndef TARVOSS_OUTPUT_NAME_H
#define TARVOSS_OUTPUT_NAME_H

#include <optional>
#include <string>
#include <string_view>

// The image's name for a HEX file's name: trimmed of U+0020, its last four
// characters (code points, whatever they are) replaced by ".bin".
// "app.hex" gives "app.bin", "app.ihex" "app..bin", "app" nothing.
std::optional<std::u8string> Output_Name_For(std::u8string_view hex_name);

#endif
