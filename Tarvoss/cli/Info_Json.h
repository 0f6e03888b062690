// What --info --json prints: one object for a program to read.
#ifndef TARVOSS_CLI_INFO_JSON_H
#define TARVOSS_CLI_INFO_JSON_H

#include <cstdio>

#include "inspect/Hex_Inventory.h"

// The keys records_by_type (two hexadecimal digits a type), regions
// (start, end, bytes), start_addresses (type, value), invalid_lines (count,
// first), conflict (line, address; null when there is none) and image_size
// (bit16, extended; null for a mode that would fail). Numbers are numbers.
// Written onto out as it is made; out's errors are the caller's to check.
void Info_Json(const Hex_Inventory& inventory, std::FILE* out);

#endif
