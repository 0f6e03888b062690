// Why a conversion failed, for those who can say more than the window's one message.
#ifndef TARVOSS_CONVERT_REPORT_H
#define TARVOSS_CONVERT_REPORT_H

#include <cstdint>
#include <string>
#include <system_error>

enum class Convert_Failure {
    none,                 // the image was written
    input_unreadable,     // the input could not be opened or is not a file or a pipe
    same_file,            // input and output name one file; nothing was touched
    backup_failed,        // the existing image could not be moved aside; it was left as it was
    backup_names_taken,   // every backup name drawn was taken; the image was left as it was
    output_unwritable,    // the image could not be created
    read_failed,          // reading the input failed at the line given
    input_changed,        // the input was cut short or grew while it was read
    library_unavailable,  // Plemondra could not be loaded, or lacks a function, at the line given
    conflicting_data,     // the record at the line given disagrees with earlier data at the address given
    write_failed,         // the image could not be written or synced (line 0: at the end)
    sync_failed,          // the image took its name, but its folder could not be synced
    empty_input,          // the input has no bytes, so no progress can be computed
    out_of_memory,        // memory ran out
    internal_error,       // an unexpected exception; nothing was placed
};

struct Convert_Report {
    Convert_Failure failure = Convert_Failure::none;
    std::uint64_t line = 0;     // 1-based input line, where one applies
    std::uint32_t address = 0;  // image address, for conflicting data
    std::error_code error;      // the system's reason, where it gave one
    std::u8string backup;       // the backup name concerned, where one is
};

// One line for a person: "line 12: conflicting data at 0x0210".
std::string Describe(const Convert_Report& report);

#endif
