#include "Convert_Report.h"

#include <cstdio>

#include "Text_Support.h"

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
        case Convert_Failure::input_changed: return "the input changed while it was read";
        case Convert_Failure::library_unavailable: return "the Plemondra library cannot be loaded";
        case Convert_Failure::conflicting_data: return "conflicting data";
        case Convert_Failure::write_failed: return "writing the output failed";
        case Convert_Failure::sync_failed: return "the image is in place, but its folder could not be synced";
        case Convert_Failure::empty_input: return "the input is empty";
        case Convert_Failure::out_of_memory: return "out of memory";
        case Convert_Failure::internal_error: return "internal error";
    }
    return "unknown failure";
}

}  // namespace

std::string Describe(const Convert_Report& report) {
    std::string text;
    if (report.line != 0) text = "line " + std::to_string(report.line) + ": ";
    text += Reason(report.failure);
    if (report.failure == Convert_Failure::conflicting_data) {
        char address[16];
        std::snprintf(address, sizeof address, " at 0x%04X", static_cast<unsigned>(report.address));
        text += address;
    }
    if (report.failure == Convert_Failure::sync_failed && !report.backup.empty())
        text += "; the earlier image is in " + std::string(Text_Support::As_Chars(report.backup));
    if (report.error) text += ": " + report.error.message();
    return text;
}
