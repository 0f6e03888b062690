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

// Reads the input up to its first valid end-of-file record or its end and
// hands every valid record to the sink. On success the report counts the
// lines passed over; a failure is the sink's, or the input's: unreadable,
// changed, empty, without a single valid record, or Plemondra missing.
Convert_Report Read_Records(std::FILE* input, const File_Support::Input_Kind& kind, Record_Sink& sink,
                            Progress_Indicator& progress, Event_Pump& events);

#endif
