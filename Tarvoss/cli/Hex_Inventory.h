// What an Intel HEX file holds, read without converting it: its records by
// type, its regions, its start addresses, the lines passed over, its first
// conflict, and the size of the image each mode would write.
#ifndef TARVOSS_HEX_INVENTORY_H
#define TARVOSS_HEX_INVENTORY_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Failure.h"
#include "Record_Loop.h"
#include "Event_Pump.h"
#include "Image_Span.h"
#include "Progress_Indicator.h"

struct Hex_Inventory {
    // Valid records of each type, up to the end-of-file record that ends the input.
    std::array<std::uint64_t, 256> records_by_type{};
    std::vector<Image_Region> regions;  // by extended addresses

    // A valid record of type 03 (CS:IP) or 05 (EIP): its four bytes as one
    // big-endian value; none for any other count.
    struct Start_Address {
        std::int16_t type = 0;
        std::uint64_t line = 0;
        std::optional<std::uint32_t> value;
    };
    std::vector<Start_Address> start_addresses;

    std::uint64_t invalid_lines = 0;
    std::vector<std::uint64_t> first_invalid_lines;
    // Among them, the lines meant as records that are none: a conversion
    // fails on the first unless told to skip them.
    std::uint64_t bad_records = 0;
    std::vector<Line_Counts::Bad_Record> first_bad_records;

    // The first record whose data disagree with earlier data, by extended addresses.
    struct Conflict {
        std::uint64_t line = 0;
        std::uint64_t address = 0;
    };
    std::optional<Conflict> conflict;

    // The image each mode would write, cropped as asked; none where that
    // mode fails, the 16-bit one saying why.
    std::optional<std::uint64_t> bit16_size;
    Conversion_Failure bit16_failure;
    std::optional<std::uint64_t> extended_size;
};

// Reads the whole input and writes nothing. A failure only when the input
// cannot be read, or holds no valid record; conflicts are part of the inventory.
Conversion_Failure Inspect_Hex(const std::u8string& name, bool standard_input, std::optional<std::uint64_t> start,
                           std::optional<std::uint64_t> end, Hex_Inventory& inventory, Progress_Indicator& progress,
                           Event_Pump& events);

#endif
