// Why a conversion failed, for those who can say more than the window's one message.
#ifndef TARVOSS_CONVERT_REPORT_H
#define TARVOSS_CONVERT_REPORT_H

#include <cstdint>
#include <string>

enum class Convert_Failure {
    none,                 // the image was written
    input_unreadable,     // the input could not be opened or its length taken
    same_file,            // input and output name one file; nothing was touched
    backup_failed,        // the existing image could not be moved aside
    backup_names_taken,   // every backup name drawn was taken; the image was left as it was
    output_unwritable,    // the image could not be created
    read_failed,          // reading the input failed at the line given
    library_unavailable,  // Plemondra could not be loaded, or lacks a function, at the line given
    conflicting_data,     // the record at the line given disagrees with earlier data at the address given
    segment_mismatch,     // the record at the line given has data under another extended address than the image's
    no_records,           // the input has bytes but not a single valid record: no Intel HEX file
    write_failed,         // the image could not be written at the line given (0: while closing)
    empty_input,          // the input has no bytes, so no progress can be computed
    out_of_memory,        // memory ran out
};

struct Convert_Report {
    Convert_Failure failure = Convert_Failure::none;
    std::uint64_t line = 0;     // 1-based input line, where one applies
    std::uint32_t address = 0;  // conflicting data: the image address; a segment mismatch: the record's 32-bit address
    // A segment mismatch: the extended address of the record and that of the image.
    std::uint32_t record_base = 0;
    std::uint32_t image_base = 0;
    std::uint64_t lines_read = 0;  // no records: how many lines the input has
};

// One line for a person: "line 12: conflicting data at 0x0210".
std::string Describe(const Convert_Report& report);

// The failure's name as the code spells it: "segment_mismatch".
const char* Failure_Name(Convert_Failure failure);

#endif
