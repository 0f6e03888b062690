/*
 * Maps each failure kind to a fixed text that matches its enumerator's spelling, through a single
 * switch and without any state. A kind added to the enum needs its own case here, or its name
 * comes out as the fallback.
 */
#include "Failure.h"

// Returns string literals, so the pointer is never null, stays valid for the whole run and must
// not be freed. Nothing is allocated, so naming out_of_memory needs no memory itself.
const char* Failure_Name(Failure_Kind kind) {
    // With no default label, compilers that check switches over enums can warn when an enumerator
    // lacks a case.
    switch (kind) {
        case Failure_Kind::none: return "none";
        case Failure_Kind::input_unreadable: return "input_unreadable";
        case Failure_Kind::same_file: return "same_file";
        case Failure_Kind::backup_failed: return "backup_failed";
        case Failure_Kind::backup_names_taken: return "backup_names_taken";
        case Failure_Kind::output_unwritable: return "output_unwritable";
        case Failure_Kind::read_failed: return "read_failed";
        case Failure_Kind::input_changed: return "input_changed";
        case Failure_Kind::library_unavailable: return "library_unavailable";
        case Failure_Kind::invalid_record: return "invalid_record";
        case Failure_Kind::conflicting_data: return "conflicting_data";
        case Failure_Kind::segment_mismatch: return "segment_mismatch";
        case Failure_Kind::no_records: return "no_records";
        case Failure_Kind::write_failed: return "write_failed";
        case Failure_Kind::place_failed: return "place_failed";
        case Failure_Kind::folder_unlocked: return "folder_unlocked";
        case Failure_Kind::sync_failed: return "sync_failed";
        case Failure_Kind::undo_failed: return "undo_failed";
        case Failure_Kind::empty_input: return "empty_input";
        case Failure_Kind::image_too_large: return "image_too_large";
        case Failure_Kind::nothing_in_span: return "nothing_in_span";
        case Failure_Kind::all_excluded: return "all_excluded";
        case Failure_Kind::beyond_32_bits: return "beyond_32_bits";
        case Failure_Kind::binary_past_4_gib: return "binary_past_4_gib";
        case Failure_Kind::start_conflict: return "start_conflict";
        case Failure_Kind::stamp_over_data: return "stamp_over_data";
        case Failure_Kind::stamps_overlap: return "stamps_overlap";
        case Failure_Kind::stamp_outside: return "stamp_outside";
        case Failure_Kind::stamp_in_range: return "stamp_in_range";
        case Failure_Kind::stamp_range_outside: return "stamp_range_outside";
        case Failure_Kind::swap_misfit: return "swap_misfit";
        case Failure_Kind::out_of_memory: return "out_of_memory";
        case Failure_Kind::internal_error: return "internal_error";
    }
    // Reached only by a value that matches no enumerator, such as 33 cast to the enum, since the
    // last one, internal_error, is 32.
    return "unknown";
}
