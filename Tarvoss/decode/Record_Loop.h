// The one pass over an input that every mode shares: lines read, records
// decoded, the extended base followed, lines passed over counted, progress
// shown, and the input checked for a change of size.
#ifndef TARVOSS_RECORD_LOOP_H
#define TARVOSS_RECORD_LOOP_H

#include <cstdio>
#include <string>

#include "Convert_Report.h"
#include "Event_Pump.h"
#include "File_Support.h"
#include "Progress_Indicator.h"
#include "Record_Sink.h"

// Opens an input to read records from: a file or a pipe (standard input
// when asked); anything else is refused as input_unreadable.
Convert_Report Open_Input(const std::u8string& name, bool standard_input, File_Support::File& input,
                          File_Support::Input_Kind& kind);

// What becomes of a line that begins with ":" (after spaces and tabs) but
// is no valid record: it fails the reading at that line, or it is passed
// over like any other line that is no record, and counted.
enum class Invalid_Records { fail, skip };

// Reads the input up to its first valid end-of-file record or its end and
// hands every valid record to the sink. Lines that are not meant as records
// are passed over. On success the report counts the lines passed over; a
// failure is the sink's, or the input's: a record that cannot be read,
// unreadable, changed, empty, without a single valid record, or Plemondra
// missing.
Convert_Report Read_Records(std::FILE* input, const File_Support::Input_Kind& kind, Record_Sink& sink,
                            Progress_Indicator& progress, Event_Pump& events,
                            Invalid_Records rule = Invalid_Records::fail);

#endif
