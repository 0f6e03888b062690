// What a conversion is asked (beyond the window's: the 16-bit image, 0xFF
// in the gaps, whole) and what it did, or why it did not.
#ifndef TARVOSS_CONVERSION_SETTINGS_H
#define TARVOSS_CONVERSION_SETTINGS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Failure.h"
#include "Image_Span.h"
#include "decode/Record_Loop.h"
#include "image/Image.h"
#include "image/Stamp.h"

// What a conversion may be asked beyond the window's: by default the 16-bit
// image, 0xFF in the gaps, whole.
struct Conversion_Settings {
    static constexpr std::uint64_t kDefaultSizeLimit = 64 * 1024 * 1024;

    // The names then only stand for the streams in messages.
    bool standard_input = false;
    bool standard_output = false;
    Image::Addressing addressing = Image::Addressing::sixteen_bit;
    // The image covers exactly [start, end): data outside are left out,
    // a missing stretch is fill. Either alone leaves the other where the
    // data put it. Addresses, or offsets of the 16-bit image.
    std::optional<std::uint64_t> start;
    std::optional<std::uint64_t> end;
    std::uint8_t fill = 0xFF;
    Invalid_Records invalid_records = Invalid_Records::fail;
    // No image larger than this is written.
    std::uint64_t size_limit = kDefaultSizeLimit;
    // One image a region (extended addresses), each under the name this
    // gives for the region's start; all are complete before any takes its
    // name, and all take their names or none does. Empty: one image.
    std::function<std::u8string(std::uint64_t start)> region_name;
    // The image as a flat binary, or as Intel HEX with records of this many
    // data bytes: only the data, or the whole stretch when a start or an end
    // defines it.
    // Several inputs, read in this order into one image: Intel HEX files,
    // and raw binaries placed at their address. Empty: the one input named.
    struct Input {
        std::u8string name;
        bool standard = false;
        std::optional<std::uint64_t> binary_at;
        // As messages name it.
        std::u8string Shown_Name() const { return standard ? std::u8string(u8"standard input") : name; }
    };
    std::vector<Input> inputs;
    // The text inputs' format: Intel HEX (the window's), another, or (none)
    // each input's own, told by its first record.
    std::optional<Input_Format> input_format = Input_Format::ihex;
    // Data left out by address before anything else, each span reported;
    // then, after the crop, the end extended with fill up to an address
    // and to a multiple of a size.
    std::vector<Image_Span> exclude;
    std::optional<std::uint64_t> pad_to;
    std::optional<std::uint64_t> align;
    // Bytes of a later input that disagree with an earlier one's: a failure,
    // or the first or the later input's byte kept, each stretch reported.
    Image::Overlap overlap = Image::Overlap::error;
    // Written into the finished image, in this order, after the crop and
    // the padding; over data only when told.
    std::vector<Stamp> stamps;
    bool stamp_overwrite = false;
    // Before the stamps: the bytes of each word of this many swapped (0: none).
    unsigned swap = 0;
    // Text inputs' addresses count words of this many bytes: data at A lands at byte A times it.
    unsigned word_bytes = 1;
    enum class Format { binary, ihex, srec, titxt };
    Format format = Format::binary;
    unsigned record_bytes = 16;
    unsigned srec_address_bytes = 0;  // S-records' address bytes at least; 0: as few as hold them
};

// What a conversion did, or why it did not.
struct Conversion_Result {
    Conversion_Failure failure;
    Image_Span span;             // the stretch written
    bool moved_by_stamps = false;  // the stamps moved its start or its end
    std::uint64_t left_out = 0;  // data bytes outside it
    std::vector<std::uint64_t> excluded;  // data bytes each --exclude span left out
    // Stretches the overlap rule decided: the later input, and the one that set them first.
    struct Overlap_Decision {
        Image_Span span;
        std::u8string later;
        std::u8string earlier;
    };
    std::vector<Overlap_Decision> overlaps;
    // Start addresses of two inputs that differed, decided by the same rule.
    struct Start_Decision {
        std::u8string later;
        std::u8string earlier;
        std::uint64_t later_value = 0;
        std::uint64_t earlier_value = 0;
    };
    std::vector<Start_Decision> start_decisions;
    std::vector<Stamp_Placed> stamps;
    Line_Counts lines;
    std::u8string backup;  // where the earlier image went
    bool backup_shortened = false;
    // One image a region: the files in place; after a failure, those
    // placed that could not be taken back.
    std::vector<std::u8string> placed;
    // An image too large: the data's regions, and for the first of them
    // (kOriginsNamed) the input and line (0 for a binary) their first byte came from.
    std::vector<Image_Region> regions;
    static constexpr std::size_t kOriginsNamed = 10;
    std::vector<std::pair<std::u8string, std::uint64_t>> region_origins;

    bool Converted() const { return !failure; }
};

#endif
