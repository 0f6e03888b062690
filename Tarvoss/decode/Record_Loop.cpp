#include "Record_Loop.h"

#include <cstdint>
#include <vector>

#include "API_Support.h"
#include "Extended_Address.h"
#include "HEX_Support.h"
#include "Line_Reader.h"

namespace {

using File_Support::Input_Kind;

constexpr std::int16_t kDataRecord = 0;
constexpr std::int16_t kEndOfFileRecord = 1;

Convert_Report Failed(Convert_Failure failure, std::uint64_t line = 0, std::error_code error = {}) {
    Convert_Report report;
    report.failure = failure;
    report.line = line;
    report.error = error;
    return report;
}

// A line meant as a record: its first character after spaces and tabs is a colon.
bool Meant_As_Record(std::u8string_view line) {
    const auto first = line.find_first_not_of(u8" \t");
    return first != std::u8string_view::npos && line[first] == u8':';
}

class Record_Loop {
public:
    Record_Loop(std::FILE* input, const Input_Kind& kind, Progress_Indicator& progress, Invalid_Records rule)
        : input_(input), kind_(kind), progress_(progress), rule_(rule) {}

    Convert_Report Run(Record_Sink& sink, Event_Pump& events);

private:
    // Counts a line's characters and shows the share of the input's bytes
    // counted so far; false on 0 / 0 or n / 0. A stream has no size to
    // measure by and shows nothing.
    bool Count(std::uint64_t characters);
    void Note_Invalid(std::uint64_t line);
    // A line meant as a record that is none: a failure unless such lines are skipped.
    bool Note_Bad_Record(std::uint64_t line, std::u8string_view text, Convert_Report& failure);

    std::FILE* input_;
    const Input_Kind& kind_;
    Progress_Indicator& progress_;
    Invalid_Records rule_;
    std::uint64_t total_ = 0;
    Convert_Report outcome_;  // what a success reports besides itself
};

bool Record_Loop::Count(std::uint64_t characters) {
    total_ += characters;
    if (kind_.kind != Input_Kind::Kind::file) return true;
    if (kind_.size == 0) return false;
    progress_.Set_Value(static_cast<float>(static_cast<double>(total_ * 100) / static_cast<double>(kind_.size)));
    return true;
}

void Record_Loop::Note_Invalid(std::uint64_t line) {
    if (outcome_.invalid_lines++ < Convert_Report::kInvalidLinesNamed) outcome_.first_invalid_lines.push_back(line);
}

bool Record_Loop::Note_Bad_Record(std::uint64_t line, std::u8string_view text, Convert_Report& failure) {
    const Record_Fault fault = Hex_Record_Fault(text);
    if (rule_ == Invalid_Records::fail) {
        // A record cut off by a file cut short while it was read: the change is the cause.
        if (kind_.kind == Input_Kind::Kind::file && File_Support::Kind_Of(input_).size != kind_.size) {
            failure = Failed(Convert_Failure::input_changed, line);
            return false;
        }
        failure = Failed(Convert_Failure::invalid_record, line);
        failure.fault = fault;
        return false;
    }
    if (outcome_.bad_records++ < Convert_Report::kInvalidLinesNamed) outcome_.first_bad_records.push_back({line, fault});
    return true;
}

Convert_Report Record_Loop::Run(Record_Sink& sink, Event_Pump& events) {
    Line_Reader reader(input_);
    Extended_Address extended;
    std::vector<std::uint8_t> bytData;
    std::int16_t intRecType = 0;
    std::int32_t lngAddress = 0;
    std::uint64_t line = 0;
    std::uint64_t characters = 0;
    bool any_record = false;
    bool end_of_file_record = false;
    Convert_Report failure;

    while (!reader.At_End()) {
        events.Let_Pending_Events_Run();
        ++line;
        const std::u8string_view strLine = reader.Read_Line(characters);
        if (reader.Failed()) return Failed(Convert_Failure::read_failed, line, File_Support::Last_Error());

        Record_Verdict verdict = Record_Verdict::invalid;
        if (strLine.empty()) {
            // Blank lines are neither records nor counted.
        } else if (strLine.front() == u8':') {
            verdict = Hex_Record_Read(strLine, bytData, intRecType, lngAddress);
            if (verdict == Record_Verdict::library_unavailable) {
                auto failed = Failed(Convert_Failure::library_unavailable, line);
                failed.detail = API_Support::Last_Failure();
                return failed;
            }
            if (verdict == Record_Verdict::valid) {
                any_record = true;
                if (intRecType == kDataRecord) {
                    const auto address = static_cast<std::uint16_t>(lngAddress & 0xFFFF);
                    if (!sink.Data(line, extended.Base(), address, bytData, failure)) return failure;
                } else {
                    extended.Note(intRecType, bytData);
                    sink.Other(line, intRecType, bytData);
                    if (intRecType == kEndOfFileRecord) {
                        end_of_file_record = true;
                        break;
                    }
                }
            } else if (!Note_Bad_Record(line, strLine, failure)) {
                return failure;
            }
        } else if (Meant_As_Record(strLine) && !Note_Bad_Record(line, strLine, failure)) {
            return failure;
        }
        if (verdict != Record_Verdict::valid && !strLine.empty()) Note_Invalid(line);
        if (!Count(characters)) return Failed(Convert_Failure::empty_input, line);
    }
    if (reader.Failed()) return Failed(Convert_Failure::read_failed, line + 1, File_Support::Last_Error());
    if (!reader.Any_Bytes()) return Failed(Convert_Failure::empty_input);
    // Read to its end, a file must have kept the size it had when opened.
    if (!end_of_file_record && kind_.kind == Input_Kind::Kind::file &&
        File_Support::Position(input_) != kind_.size)
        return Failed(Convert_Failure::input_changed, line);

    // The last line read counts once more: an end-of-file record for the
    // first time, the last line of an input without one for the second.
    if (!Count(characters)) return Failed(Convert_Failure::empty_input);

    if (!any_record) {
        Convert_Report report = Failed(Convert_Failure::no_records);
        report.lines_read = line;
        return report;
    }
    return std::move(outcome_);
}

}  // namespace

Convert_Report Open_Input(const std::u8string& name, bool standard_input, File_Support::File& input,
                          File_Support::Input_Kind& kind) {
    input = standard_input ? File_Support::Open_Standard_Input() : File_Support::Open(File_Support::Path_Of(name), "rb");
    if (!input) return Failed(Convert_Failure::input_unreadable, 0, File_Support::Last_Error());
    kind = File_Support::Kind_Of(input.get());
    if (kind.kind == Input_Kind::Kind::unknown) return Failed(Convert_Failure::input_unreadable, 0, kind.error);
    if (kind.kind == Input_Kind::Kind::refused)
        return Failed(Convert_Failure::input_unreadable, 0, std::make_error_code(std::errc::invalid_argument));
    return {};
}

Convert_Report Read_Records(std::FILE* input, const File_Support::Input_Kind& kind, Record_Sink& sink,
                            Progress_Indicator& progress, Event_Pump& events, Invalid_Records rule) {
    return Record_Loop(input, kind, progress, rule).Run(sink, events);
}
