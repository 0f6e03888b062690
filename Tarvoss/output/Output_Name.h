#ifndef TARVOSS_OUTPUT_NAME_H
#define TARVOSS_OUTPUT_NAME_H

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

// The file's own name: the part after the last "/" (on Windows also "\\"
// or a drive's ":").
std::u8string_view File_Name_Part(std::u8string_view path);

#endif
