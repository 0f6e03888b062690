// Why a conversion failed, for those who can say more than the window's one message.
#ifndef TARVOSS_CONVERT_REPORT_H
#define TARVOSS_CONVERT_REPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Image_Span.h"
#include "Record_Fault.h"

enum class Convert_Failure {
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
    no_records,           // the input has bytes but not a single valid record: no Intel HEX file
    write_failed,         // the image could not be written or synced; nothing was placed
    place_failed,         // the finished image could not take the output's name; nothing was changed
    sync_failed,          // the image took its name, but its folder could not be synced
    undo_failed,          // an image placed could not be taken back after another failed; placed names which
    empty_input,          // the input has no bytes, so no progress can be computed
    image_too_large,      // an image would be larger than the limit; nothing was written
    nothing_in_span,      // the start and end leave out every data byte; nothing was written
    out_of_memory,        // memory ran out
    internal_error,       // an unexpected exception; nothing was placed
};

struct Convert_Report {
    static constexpr std::size_t kInvalidLinesNamed = 10;

    Convert_Failure failure = Convert_Failure::none;
    std::uint64_t line = 0;     // 1-based input line, where one applies
    std::uint64_t address = 0;  // conflicting data: the image address; a segment mismatch: the record's 32-bit address
    // A segment mismatch: the extended address of the record and that of the image.
    std::uint32_t record_base = 0;
    std::uint32_t image_base = 0;
    std::uint64_t lines_read = 0;  // no records: how many lines the input has
    std::error_code error{};       // the system's reason, where it gave one
    Record_Fault fault{};          // a record that cannot be read: why
    std::string detail{};          // Plemondra not loaded: the library's file and the system's reason
    std::u8string backup{};        // where the earlier image went, or the backup name that failed
    bool moved_to_backup = false;  // a failure to place: the earlier image is only under its backup name
    bool backup_shortened = false;  // after a success: the backup's name is the image's, cut to fit
    // After a success: the lines before the end that were neither empty
    // nor valid records, and the first of them.
    std::uint64_t invalid_lines = 0;
    std::vector<std::uint64_t> first_invalid_lines{};
    // Among them, with invalid records skipped: the lines meant as records, and why the first are none.
    struct Bad_Record {
        std::uint64_t line = 0;
        Record_Fault fault;
    };
    std::uint64_t bad_records = 0;
    std::vector<Bad_Record> first_bad_records{};

    // An image too large: its size, the limit, and the data's regions.
    std::uint64_t image_size = 0;
    std::uint64_t size_limit = 0;
    std::vector<Image_Region> regions{};
    bool split = false;  // the images were one a region already
    // After a success with a start or an end: the stretch written and the
    // data bytes outside it that were left out.
    // Nothing in the span: the data bytes there are, and the stretch from the lowest to after the highest.
    Image_Span cropped_to{};
    std::uint64_t left_out = 0;
    Image_Span data_span{};
    bool extended = false;  // addresses of 32 bits, not offsets of the 16-bit image
    // One image a region: the files in place, all of them after a success;
    // after a failure, those placed that could not be taken back again.
    // And the file a failure concerns, when it is not the output as named.
    std::vector<std::u8string> placed{};
    std::u8string output{};
};

// The names a message speaks of: the input and the output as the user gave them.
struct Report_Names {
    std::u8string_view input;
    std::u8string_view output;
};

// One line for a person. Without names: "line 12: conflicting data at
// 0x0210". With them, the file the failure concerns first:
// "app.hex:12: conflicting data at 0x0210", "out/x.bin: cannot create:
// Permission denied".
std::string Describe(const Convert_Report& report, const Report_Names& names = {});

// "3 lines were not valid records and were left out: 12, 40, 41"; empty when there were none.
std::string Describe_Invalid_Lines(const Convert_Report& report);

// "12 data bytes outside [0x08000000, 0x08010000) were left out"; empty when none were.
std::string Describe_Left_Out(const Convert_Report& report);

// "not a valid record: checksum 3C, the record's bytes give 3D", "a record indented with a tab".
std::string Describe_Record_Fault(const Record_Fault& fault);

// The failure's name as the code spells it: "segment_mismatch".
const char* Failure_Name(Convert_Failure failure);

#endif
