// The one pass over an input that every mode shares: lines read, records
// decoded, the extended base followed, lines passed over counted, progress
// shown, and the input checked for a change of size.
#ifndef TARVOSS_RECORD_LOOP_H
#define TARVOSS_RECORD_LOOP_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Progress.h"
#include "Failure.h"
#include "Input_Format.h"
#include "os/File_Support.h"
#include "Record_Fault.h"
#include "Record_Sink.h"

// Opens an input to read records from: a file or a pipe (standard input
// when asked); anything else is refused as input_unreadable.
Conversion_Failure Open_Input(const std::u8string& name, bool standard_input, File_Support::File& input,
                              File_Support::Input_Kind& kind);

// What becomes of a line that begins with ":" (after spaces and tabs) but
// is no valid record: it fails the reading at that line, or it is passed
// over like any other line that is no record, and counted.
enum class Invalid_Records { fail, skip };

// The lines before the end that were neither empty nor valid records, the
// first of them; among them, with invalid records skipped, the lines meant
// as records, and why the first are none.
struct Line_Counts {
    static constexpr std::size_t kNamed = 10;
    struct Bad_Record {
        std::uint64_t line = 0;
        Record_Fault fault;
    };
    std::uint64_t invalid_lines = 0;
    std::vector<std::uint64_t> first_invalid_lines;
    std::uint64_t bad_records = 0;
    std::vector<Bad_Record> first_bad_records;
};

// Reads the input up to its first valid end-of-file record or its end and
// hands every valid record to the sink, in the format given or (none) the
// one its first record shows. Lines that are not meant as records are
// passed over and counted. A failure is the sink's, or the input's: a
// record that cannot be read, unreadable, changed, empty, without a single
// valid record, or Plemondra missing (Intel HEX only).
Conversion_Failure Read_Records(std::FILE* input, const File_Support::Input_Kind& kind, Record_Sink& sink,
                                Progress_Indicator& progress, Event_Pump& events, Line_Counts& counts,
                                Invalid_Records rule = Invalid_Records::fail,
                                std::optional<Input_Format> format = Input_Format::ihex);

#endif
