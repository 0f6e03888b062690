#ifndef TARVOSS_REGION_NAME_H
#define TARVOSS_REGION_NAME_H

#include <cstdint>
#include <string>
#include <string_view>

// The name of one region's image (--split): the output's name with "@" and
// the region's start address in eight hexadecimal digits before its
// extension. "fw/app.bin" at 0x08000000 gives "fw/app@08000000.bin",
// "fw/app" "fw/app@08000000".
std::u8string Region_Name_For(std::u8string_view output, std::uint64_t start);

#endif
