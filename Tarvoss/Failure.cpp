#include "Failure.h"

const char* Failure_Name(Convert_Failure kind) {
    switch (kind) {
        case Convert_Failure::none: return "none";
        case Convert_Failure::input_unreadable: return "input_unreadable";
        case Convert_Failure::same_file: return "same_file";
        case Convert_Failure::backup_failed: return "backup_failed";
        case Convert_Failure::backup_names_taken: return "backup_names_taken";
        case Convert_Failure::output_unwritable: return "output_unwritable";
        case Convert_Failure::read_failed: return "read_failed";
        case Convert_Failure::input_changed: return "input_changed";
        case Convert_Failure::library_unavailable: return "library_unavailable";
        case Convert_Failure::invalid_record: return "invalid_record";
        case Convert_Failure::conflicting_data: return "conflicting_data";
        case Convert_Failure::segment_mismatch: return "segment_mismatch";
        case Convert_Failure::no_records: return "no_records";
        case Convert_Failure::write_failed: return "write_failed";
        case Convert_Failure::place_failed: return "place_failed";
        case Convert_Failure::folder_unlocked: return "folder_unlocked";
        case Convert_Failure::sync_failed: return "sync_failed";
        case Convert_Failure::undo_failed: return "undo_failed";
        case Convert_Failure::empty_input: return "empty_input";
        case Convert_Failure::image_too_large: return "image_too_large";
        case Convert_Failure::nothing_in_span: return "nothing_in_span";
        case Convert_Failure::all_excluded: return "all_excluded";
        case Convert_Failure::beyond_32_bits: return "beyond_32_bits";
        case Convert_Failure::binary_past_4_gib: return "binary_past_4_gib";
        case Convert_Failure::start_conflict: return "start_conflict";
        case Convert_Failure::stamp_over_data: return "stamp_over_data";
        case Convert_Failure::stamps_overlap: return "stamps_overlap";
        case Convert_Failure::stamp_outside: return "stamp_outside";
        case Convert_Failure::stamp_in_range: return "stamp_in_range";
        case Convert_Failure::stamp_range_outside: return "stamp_range_outside";
        case Convert_Failure::out_of_memory: return "out_of_memory";
        case Convert_Failure::internal_error: return "internal_error";
    }
    return "unknown";
}
