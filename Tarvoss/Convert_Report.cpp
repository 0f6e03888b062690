/*
 * Words a conversion's outcome for a person. Describe builds one line from a report: an optional
 * line-number prefix, then either the fixed sentence Reason holds for the failure or, for three
 * failures, a text that adds the report's addresses or line count. Hex formats those addresses.
 * Failure_Name is separate and gives the identifier's spelling instead of a sentence.
 */
#include "Convert_Report.h"

#include <cstdio>

namespace {

const char* Reason(Convert_Failure failure) {
    switch (failure) {
        case Convert_Failure::none: return "converted";
        case Convert_Failure::input_unreadable: return "the input cannot be read";
        case Convert_Failure::same_file: return "the input and the output are the same file";
        case Convert_Failure::backup_failed: return "the existing output cannot be moved aside";
        case Convert_Failure::backup_names_taken: return "no free backup name for the existing output";
        case Convert_Failure::output_unwritable: return "the output cannot be created";
        case Convert_Failure::read_failed: return "reading the input failed";
        case Convert_Failure::library_unavailable: return "the Plemondra library cannot be loaded";
        case Convert_Failure::conflicting_data: return "conflicting data";
        case Convert_Failure::segment_mismatch: return "data under another extended address than the image's";
        case Convert_Failure::no_records: return "not an Intel HEX file: no valid record";
        case Convert_Failure::write_failed: return "writing the output failed";
        case Convert_Failure::empty_input: return "the input is empty";
        case Convert_Failure::out_of_memory: return "out of memory";
    }
    return "unknown failure";
}

// The format must take exactly one unsigned int. The longest result here, 0xFFFFFFFF, needs 11
// bytes with its terminator, so 16 are enough; snprintf would cut anything longer.
std::string Hex(const char* format, std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

}  // namespace

std::string Describe(const Convert_Report& report) {
    std::string text;
    // Input lines count from 1, so 0 means the failure belongs to no line and the prefix is left
    // out.
    if (report.line != 0) text = "line " + std::to_string(report.line) + ": ";
    switch (report.failure) {
        case Convert_Failure::conflicting_data:
            // At least four digits, padded with zeros: 0x210 prints as 0x0210, while 0x12345 keeps
            // all five.
            return text + Reason(report.failure) + " at " + Hex("0x%04X", report.address);
        case Convert_Failure::segment_mismatch:
            // Does not use Reason's sentence, because both bases are named. With address
            // 0x8010004, record base 0x8010000 and image base 0x8000000 it reads "data at
            // 0x8010004 lies under extended address 0x8010000, the image's under 0x8000000".
            return text + "data at " + Hex("0x%X", report.address) + " lies under extended address " +
                   Hex("0x%X", report.record_base) + ", the image's under " + Hex("0x%X", report.image_base);
        case Convert_Failure::no_records:
            return text + Reason(report.failure) + " in " + std::to_string(report.lines_read) +
                   (report.lines_read == 1 ? " line" : " lines");
        default: return text + Reason(report.failure);
    }
}

const char* Failure_Name(Convert_Failure failure) {
    switch (failure) {
        case Convert_Failure::none: return "none";
        case Convert_Failure::input_unreadable: return "input_unreadable";
        case Convert_Failure::same_file: return "same_file";
        case Convert_Failure::backup_failed: return "backup_failed";
        case Convert_Failure::backup_names_taken: return "backup_names_taken";
        case Convert_Failure::output_unwritable: return "output_unwritable";
        case Convert_Failure::read_failed: return "read_failed";
        case Convert_Failure::library_unavailable: return "library_unavailable";
        case Convert_Failure::conflicting_data: return "conflicting_data";
        case Convert_Failure::segment_mismatch: return "segment_mismatch";
        case Convert_Failure::no_records: return "no_records";
        case Convert_Failure::write_failed: return "write_failed";
        case Convert_Failure::empty_input: return "empty_input";
        case Convert_Failure::out_of_memory: return "out_of_memory";
    }
    return "unknown";
}
