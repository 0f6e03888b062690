// Why a conversion failed, as a small value: the kind, where (the line, the
// address), the system's error code and the file concerned. The window
// turns any failure into its one message; tarvoss-cli words it (cli/).
#ifndef TARVOSS_FAILURE_H
#define TARVOSS_FAILURE_H

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "Image_Span.h"
#include "Input_Format.h"
#include "Record_Fault.h"

enum class Failure_Kind {
    none,                 // the image was written
    input_unreadable,     // the input could not be opened, or is neither a file nor a pipe
    same_file,            // input and output name one file; nothing was touched
    backup_failed,        // the existing image could not be moved aside; it was left as it was
    backup_names_taken,   // every backup name drawn was taken; the image was left as it was
    output_unwritable,    // the image could not be created
    read_failed,          // reading the input failed at the line given
    input_changed,        // the input was cut short or grew while it was read
    library_unavailable,  // Plemondra could not be loaded, or lacks a function, at the line given
    invalid_record,       // the line given begins with ":" but is no valid record; fault says why
    conflicting_data,     // the record at the line given disagrees with earlier data at the address given
    segment_mismatch,     // the record at the line given has data under another extended address than the image's
    no_records,           // the input has bytes but not a single valid record of its format
    write_failed,         // the image could not be written or synced; nothing was placed
    place_failed,         // the finished image could not take the output's name; nothing was changed
    folder_unlocked,      // the output's folder (file) could not be told from its other names to take turns in it
    sync_failed,          // the image took its name, but its folder could not be synced
    undo_failed,          // an image placed could not be taken back after another failed
    empty_input,          // the input has no bytes, so no progress can be computed
    image_too_large,      // an image would be larger than the limit; nothing was written
    nothing_in_span,      // the start and end leave out every data byte; nothing was written
    all_excluded,         // --exclude spans leave out every data byte; nothing was written
    beyond_32_bits,       // Intel HEX output of data at or past the address given (4 GiB); nothing was written
    binary_past_4_gib,    // a --bin input of count bytes at the address given would end past 4 GiB
    start_conflict,       // an input's start address differs from an earlier input's; nothing was written
    stamp_over_data,      // a stamp at the address given would overwrite data; nothing was written
    stamps_overlap,       // two stamps share the address given; nothing was written
    stamp_outside,        // a stamp at the address given lies outside the --start/--end stretch; nothing was written
    stamp_in_range,       // a CRC's or length's range holds its own bytes or a later stamp's, at the address given
    stamp_range_outside,  // a CRC's or length's range reaches outside the image (data); nothing was written
    swap_misfit,          // --swap: the image (range) does not start on a word of count bytes, or ends inside one
    out_of_memory,        // memory ran out
    internal_error,       // an unexpected exception; nothing was placed
};

struct Conversion_Failure {
    Failure_Kind kind = Failure_Kind::none;
    std::uint64_t line = 0;     // 1-based input line, where one applies
    std::uint64_t address = 0;  // conflicting data: the image address; a segment mismatch: the record's 32-bit address
    // A segment mismatch: the extended address of the record and that of the image.
    std::uint32_t record_base = 0;
    std::uint32_t image_base = 0;
    std::error_code error{};  // the system's reason, where it gave one
    // The file a failure concerns when it is not the input or the output as
    // named (one region's image), and the backup name involved: the one that
    // failed, or where the earlier image is (only there, when moved_to_backup).
    std::u8string file{};
    std::u8string backup{};
    bool moved_to_backup = false;
    Record_Fault fault{};     // a record that cannot be read: why
    // Of several inputs, the one an input's failure concerns (empty: the
    // first, as named); for conflicting data, the other input and line that
    // set the byte first, when it is another input.
    std::u8string input{};
    std::u8string earlier_input{};
    std::uint64_t earlier_line = 0;
    // A conflict in or with a raw binary: the byte's offset in that file.
    std::optional<std::uint64_t> offset{};
    std::optional<std::uint64_t> earlier_offset{};
    std::string stamp{};        // a stamp's failure: the stamp, as given
    std::string other_stamp{};  // two stamps over each other: the earlier one
    std::string detail{};     // Plemondra not loaded: the library's file and the system's reason
    // No records: the lines the input has. Too large: the image's size (at
    // least that, when at_least: found too large while it was read).
    // Nothing in the span, all excluded: the data bytes there are.
    std::uint64_t count = 0;
    bool at_least = false;
    Input_Format format = Input_Format::ihex;  // no records: what the input was read as
    // Too large: what made it so where the data alone would fit, with its
    // value (the --pad-to address, the --align size, a stamp's address; the
    // stamp as given in other_stamp).
    enum class Grown_By { data, pad_to, align, stamp };
    Grown_By grown_by = Grown_By::data;
    std::uint64_t grown_to = 0;
    Image_Span data{};  // nothing in the span, all excluded: from the lowest data byte to after the highest; a range outside: the image
    Image_Span range{};  // a stamp's range outside the image

    explicit operator bool() const { return kind != Failure_Kind::none; }
};

inline Conversion_Failure Failed(Failure_Kind kind, std::error_code error = {}) {
    Conversion_Failure failure;
    failure.kind = kind;
    failure.error = error;
    return failure;
}

// The kind's name as the code spells it: "segment_mismatch".
const char* Failure_Name(Failure_Kind kind);

#endif
