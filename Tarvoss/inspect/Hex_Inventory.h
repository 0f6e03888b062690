// What Intel HEX files (and raw binaries) hold, read without converting
// them: their records by type, the regions of the image they make together,
// the start addresses, the lines passed over, the first conflict, and the
// size of the image each mode would write.
#ifndef TARVOSS_HEX_INVENTORY_H
#define TARVOSS_HEX_INVENTORY_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Conversion.h"
#include "Failure.h"
#include "decode/Record_Loop.h"
#include "Progress.h"
#include "Image_Span.h"
#include "image/Stamp.h"

struct Hex_Inventory {
    // The inputs read, in order; every line below is one of theirs.
    std::vector<Conversion_Settings::Input> inputs;
    struct Line {
        std::size_t input = 0;
        std::uint64_t line = 0;  // 0 for a binary
    };

    // Valid records of each type, up to the end-of-file record that ends the input.
    std::array<std::uint64_t, 256> records_by_type{};
    // What each input was read as, and of S-records and TI-TXT their own
    // records: S-records by type digit with the S0 headers' text, TI-TXT's
    // address lines, data lines and ends.
    std::vector<Input_Format> formats;
    std::array<std::uint64_t, 10> srecords_by_type{};
    struct Header {
        Line at;
        std::u8string text;
    };
    std::vector<Header> headers;
    std::array<std::uint64_t, 3> titxt_lines{};
    std::vector<Image_Region> regions;  // by extended addresses

    // A valid record of type 03 (CS:IP) or 05 (EIP): its four bytes as one
    // big-endian value; none for any other count.
    struct Start_Address {
        std::int16_t type = 0;
        Line at;
        std::optional<std::uint32_t> value;
    };
    std::vector<Start_Address> start_addresses;

    std::uint64_t invalid_lines = 0;
    std::vector<Line> first_invalid_lines;
    // Among them, the lines meant as records that are none: a conversion
    // fails on the first unless told to skip them.
    std::uint64_t bad_records = 0;
    struct Bad_Record {
        Line at;
        Record_Fault fault;
    };
    std::vector<Bad_Record> first_bad_records;

    // The first record whose data disagree with earlier data, by extended
    // addresses, and (of several inputs) the input and line that set the byte first.
    struct Conflict {
        Line at;
        std::uint64_t address = 0;
        std::optional<Line> earlier;
    };
    std::optional<Conflict> conflict;

    // The image each mode would write, cropped and stamped as asked; none
    // where that mode's conversion fails, saying why (the extended one
    // fails on a conflict, which is told above).
    // A raw binary has no 16-bit place, so with one there is no 16-bit image.
    std::optional<std::uint64_t> bit16_size;
    Conversion_Failure bit16_failure;
    bool bit16_binary = false;
    std::optional<std::uint64_t> extended_size;
    Conversion_Failure extended_failure;
    // Of each image a conversion would write: its CRC-32 and SHA-256,
    // stamps included in the mode asked for.
    struct Digest {
        std::uint32_t crc32 = 0;
        std::string sha256;
    };
    std::optional<Digest> bit16_digest;
    std::optional<Digest> extended_digest;
    // The stamps as they would be, or why they could not.
    std::vector<Stamp_Placed> stamps;
    Conversion_Failure stamp_failure;
    // Of several inputs, a start address differing from an earlier one's:
    // both modes fail, unless the overlap rule decides (each decision noted).
    Conversion_Failure start_failure;
    std::vector<Conversion_Result::Start_Decision> start_decisions;
    bool start_replaced = false;  // the rule's: the later input's kept
};

// Reads every input the settings name (or the one named) and writes
// nothing; they overlap by the settings' rule, and are cropped as they ask.
// A failure only when an input cannot be read, or holds no valid record;
// conflicts are part of the inventory.
Conversion_Failure Inspect_Hex(const std::u8string& name, const Conversion_Settings& settings,
                               Hex_Inventory& inventory, Progress_Indicator& progress, Event_Pump& events);

#endif
