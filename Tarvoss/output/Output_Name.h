#ifndef TARVOSS_OUTPUT_NAME_H
#define TARVOSS_OUTPUT_NAME_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The image's name for a HEX file's name, used as given: its last four
// characters (code points, whatever they are) replaced by ".bin".
// "app.hex" gives "app.bin", "app.ihex" "app..bin". Nothing when the file
// name part, after the last "/" (on Windows also "\" or a drive's ":"), has
// fewer than four characters: "fw/app" has no image name, rather than one
// outside its folder.
std::optional<std::u8string> Output_Name_For(std::u8string_view name);

// The name of one region's image: the output's name with "@" and the
// region's start address in eight hexadecimal digits before its extension.
// "fw/app.bin" at 0x08000000 gives "fw/app@08000000.bin", "fw/app"
// "fw/app@08000000".
std::u8string Region_Name_For(std::u8string_view output, std::uint64_t start);

#endif
