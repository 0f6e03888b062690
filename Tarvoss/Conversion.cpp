#include "Conversion.h"

#include <cstdint>
#include <new>
#include <vector>

#include "API_Support.h"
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
    // Counts a line's characters and shows the share of the input's bytes
    // counted so far; false on 0 / 0 or n / 0. A stream has no size to
    // measure by and shows nothing.
    bool Count(std::uint64_t characters);

    const std::u8string& hex_name_;
    const std::u8string& bin_name_;
    const Convert_Options& options_;
    Progress_Indicator& progress_;
    Event_Pump& events_;
    File_Support::File input_;
    Output_File output_;
    Input_Kind input_kind_;
    Image_Writer image_;
    std::uint64_t total_ = 0;
};

bool Conversion::Count(std::uint64_t characters) {
    total_ += characters;
    if (input_kind_.kind != Input_Kind::Kind::file) return true;
    if (input_kind_.size == 0) return false;
    progress_.Set_Value(
        static_cast<float>(static_cast<double>(total_ * 100) / static_cast<double>(input_kind_.size)));
    return true;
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
    return placed;
}

Convert_Report Conversion::Read_Records() {
    Line_Reader reader(input_.get());
    std::u8string strLine;
    std::vector<std::uint8_t> bytData;
    std::int16_t intRecType = 0;
    std::int32_t lngAddress = 0;
    std::uint64_t line = 0;
    std::uint64_t characters = 0;
    bool end_of_file_record = false;

    while (!reader.At_End()) {
        events_.Let_Pending_Events_Run();
        ++line;
        reader.Read_Line(strLine, characters);
        if (reader.Failed()) return Failed_With(Convert_Failure::read_failed, File_Support::Last_Error(), line);

        if (!strLine.empty() && strLine.front() == u8':') {
            const auto failures_before = API_Support::Binding_Failures();
            const bool valid = Hex_Record_Decode(strLine, bytData, intRecType, lngAddress);
            if (API_Support::Binding_Failures() != failures_before)
                return Failed(Convert_Failure::library_unavailable, line);
            if (valid && intRecType == kEndOfFileRecord) {
                end_of_file_record = true;
                break;
            }
            if (valid && intRecType == kDataRecord) {
                const auto address = static_cast<std::uint32_t>(lngAddress) & 0xFFFFu;
                if (image_.Place(address, bytData) == Image_Writer::Outcome::conflict)
                    return Failed(Convert_Failure::conflicting_data, line, image_.Conflict_Address());
            }
        }
        if (!Count(characters)) return Failed(Convert_Failure::empty_input, line);
    }
    if (reader.Failed()) return Failed_With(Convert_Failure::read_failed, File_Support::Last_Error(), line + 1);
    if (line == 0) return Failed(Convert_Failure::empty_input);
    // Read to its end, a file must have kept the size it had when opened.
    if (!end_of_file_record && input_kind_.kind == Input_Kind::Kind::file &&
        File_Support::Position(input_.get()) != input_kind_.size)
        return Failed(Convert_Failure::input_changed, line);

    // The last line read counts once more: an end-of-file record for the
    // first time, the last line of an input without one for the second.
    if (!Count(characters)) return Failed(Convert_Failure::empty_input);
    return {};
}

}  // namespace

bool Tarvoss_Convert(const std::u8string& strHEXFileName, std::u8string& strBinFileName,
                     Progress_Indicator& Progress, Event_Pump& events, Convert_Report* report,
                     const Convert_Options& options) {
    Convert_Report outcome;
    try {
        Text_Support::Trim(strBinFileName);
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
