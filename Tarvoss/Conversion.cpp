#include "Conversion.h"

#include <cstdint>
#include <new>
#include <vector>

#include "Extended_Address.h"
#include "File_Support.h"
#include "HEX_Support.h"
#include "Image_Writer.h"
#include "Line_Reader.h"
#include "Output_File.h"
#include "Text_Support.h"

namespace {

using File_Support::Input_Kind;

constexpr std::int16_t kDataRecord = 0;
constexpr std::int16_t kEndOfFileRecord = 1;

Convert_Report Failed(Convert_Failure failure, std::uint64_t line = 0, std::uint32_t address = 0) {
    Convert_Report report;
    report.failure = failure;
    report.line = line;
    report.address = address;
    return report;
}

Convert_Report Failed_With(Convert_Failure failure, std::error_code error, std::uint64_t line = 0) {
    auto report = Failed(failure, line);
    report.error = error;
    return report;
}

class Conversion {
public:
    Conversion(const std::u8string& hex_name, const std::u8string& bin_name, const Convert_Options& options,
               Progress_Indicator& progress, Event_Pump& events)
        : hex_name_(hex_name), bin_name_(bin_name), options_(options), progress_(progress), events_(events) {}

    Convert_Report Run();

private:
    Convert_Report Open_Files();
    Convert_Report Read_Records();
    // A valid data record at the given line onto the image.
    Convert_Report Place_Data(std::uint64_t line, std::uint16_t address, const std::vector<std::uint8_t>& data);
    // Counts a line's characters and shows the share of the input's bytes
    // counted so far; false on 0 / 0 or n / 0. A stream has no size to
    // measure by and shows nothing.
    bool Count(std::uint64_t characters);
    void Note_Invalid(std::uint64_t line);

    const std::u8string& hex_name_;
    const std::u8string& bin_name_;
    const Convert_Options& options_;
    Progress_Indicator& progress_;
    Event_Pump& events_;
    File_Support::File input_;
    Output_File output_;
    Input_Kind input_kind_;
    Image_Writer image_;
    Extended_Address extended_;
    std::uint64_t total_ = 0;
    Convert_Report outcome_;  // what a success reports besides itself
};

bool Conversion::Count(std::uint64_t characters) {
    total_ += characters;
    if (input_kind_.kind != Input_Kind::Kind::file) return true;
    if (input_kind_.size == 0) return false;
    progress_.Set_Value(
        static_cast<float>(static_cast<double>(total_ * 100) / static_cast<double>(input_kind_.size)));
    return true;
}

void Conversion::Note_Invalid(std::uint64_t line) {
    if (outcome_.invalid_lines++ < Convert_Report::kInvalidLinesNamed) outcome_.first_invalid_lines.push_back(line);
}

Convert_Report Conversion::Open_Files() {
    const auto hex_path = File_Support::Path_Of(hex_name_);
    const auto bin_path = File_Support::Path_Of(bin_name_);

    input_ = options_.standard_input ? File_Support::Open_Standard_Input() : File_Support::Open(hex_path, "rb");
    if (!input_) return Failed_With(Convert_Failure::input_unreadable, File_Support::Last_Error());
    input_kind_ = File_Support::Kind_Of(input_.get());
    if (input_kind_.kind == Input_Kind::Kind::refused)
        return Failed_With(Convert_Failure::input_unreadable, std::make_error_code(std::errc::invalid_argument));

    if (options_.standard_output) return output_.Open_Standard_Output();
    if (!options_.standard_input && File_Support::Same_File(hex_path, bin_path))
        return Failed(Convert_Failure::same_file);
    return output_.Open(bin_path);
}

Convert_Report Conversion::Run() {
    if (auto opened = Open_Files(); opened.failure != Convert_Failure::none) return opened;
    if (auto read = Read_Records(); read.failure != Convert_Failure::none) return read;
    input_.reset();
    if (auto written = output_.Write(image_.Bytes()); written.failure != Convert_Failure::none) return written;
    auto placed = output_.Place();
    if (placed.backup.empty()) placed.backup = output_.Backup();
    placed.invalid_lines = outcome_.invalid_lines;
    placed.first_invalid_lines = std::move(outcome_.first_invalid_lines);
    return placed;
}

Convert_Report Conversion::Place_Data(std::uint64_t line, std::uint16_t address,
                                      const std::vector<std::uint8_t>& data) {
    // A record without bytes places nothing, so it lies under any base.
    if (!data.empty() && !extended_.Admits_Data()) {
        Convert_Report report = Failed(Convert_Failure::segment_mismatch, line, extended_.Full_Address(address));
        report.record_base = extended_.Base();
        report.image_base = *extended_.Image_Base();
        return report;
    }
    if (image_.Place(address, data) == Image_Writer::Outcome::conflict)
        return Failed(Convert_Failure::conflicting_data, line, image_.Conflict_Address());
    return {};
}

Convert_Report Conversion::Read_Records() {
    Line_Reader reader(input_.get());
    std::vector<std::uint8_t> bytData;
    std::int16_t intRecType = 0;
    std::int32_t lngAddress = 0;
    std::uint64_t line = 0;
    std::uint64_t characters = 0;
    bool any_record = false;
    bool end_of_file_record = false;

    while (!reader.At_End()) {
        events_.Let_Pending_Events_Run();
        ++line;
        const std::u8string_view strLine = reader.Read_Line(characters);
        if (reader.Failed()) return Failed_With(Convert_Failure::read_failed, File_Support::Last_Error(), line);

        Record_Verdict verdict = Record_Verdict::invalid;
        if (!strLine.empty() && strLine.front() == u8':') {
            verdict = Hex_Record_Read(strLine, bytData, intRecType, lngAddress);
            if (verdict == Record_Verdict::library_unavailable)
                return Failed(Convert_Failure::library_unavailable, line);
            if (verdict == Record_Verdict::valid) {
                any_record = true;
                if (intRecType == kEndOfFileRecord) {
                    end_of_file_record = true;
                    break;
                }
                if (intRecType == kDataRecord) {
                    const auto address = static_cast<std::uint16_t>(lngAddress & 0xFFFF);
                    if (auto placed = Place_Data(line, address, bytData); placed.failure != Convert_Failure::none)
                        return placed;
                } else {
                    extended_.Note(intRecType, bytData);
                }
            }
        }
        if (verdict != Record_Verdict::valid && !strLine.empty()) Note_Invalid(line);
        if (!Count(characters)) return Failed(Convert_Failure::empty_input, line);
    }
    if (reader.Failed()) return Failed_With(Convert_Failure::read_failed, File_Support::Last_Error(), line + 1);
    if (!reader.Any_Bytes()) return Failed(Convert_Failure::empty_input);
    // Read to its end, a file must have kept the size it had when opened.
    if (!end_of_file_record && input_kind_.kind == Input_Kind::Kind::file &&
        File_Support::Position(input_.get()) != input_kind_.size)
        return Failed(Convert_Failure::input_changed, line);

    // The last line read counts once more: an end-of-file record for the
    // first time, the last line of an input without one for the second.
    if (!Count(characters)) return Failed(Convert_Failure::empty_input);

    if (!any_record) {
        Convert_Report report = Failed(Convert_Failure::no_records);
        report.lines_read = line;
        return report;
    }
    return {};
}

}  // namespace

bool Tarvoss_Convert(const std::u8string& strHEXFileName, std::u8string& strBinFileName,
                     Progress_Indicator& Progress, Event_Pump& events, Convert_Report* report,
                     const Convert_Options& options) {
    Convert_Report outcome;
    try {
        Progress.Set_Enabled(true);
        Progress.Set_Value(0.0f);
        Progress.Set_Visible(true);
        // Files are closed, and an unplaced image removed, when the conversion goes.
        outcome = Conversion(strHEXFileName, strBinFileName, options, Progress, events).Run();
    } catch (const std::bad_alloc&) {
        outcome = Failed(Convert_Failure::out_of_memory);
    } catch (...) {
        outcome = Failed(Convert_Failure::internal_error);
    }
    Progress.Set_Enabled(false);
    Progress.Set_Visible(false);
    if (report) *report = outcome;
    return outcome.failure == Convert_Failure::none;
}
