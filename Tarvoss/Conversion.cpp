#include "Conversion.h"

#include <cstdint>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "Backup_Name.h"
#include "Extended_Address.h"
#include "File_Support.h"
#include "HEX_Support.h"
#include "Image_Writer.h"
#include "Line_Reader.h"
#include "Text_Support.h"

namespace {

using File_Support::File;

// Taken names are redrawn this many times at most before giving up.
constexpr int kBackupDraws = 100;

constexpr std::int16_t kDataRecord = 0;
constexpr std::int16_t kEndOfFileRecord = 1;

Convert_Report Failed(Convert_Failure failure, std::uint64_t line = 0, std::uint32_t address = 0) {
    return Convert_Report{failure, line, address};
}

// Moves an existing image aside. Devices and folders are never moved.
Convert_Report Back_Up(const std::u8string& image_name) {
    const auto image = File_Support::Path_Of(image_name);
    if (!File_Support::Is_Regular_File(image)) return {};
    for (int draw = 0; draw < kBackupDraws; ++draw) {
        const float r = draw == 0 ? Backup_Name::Next_Fraction() : Backup_Name::Retry_Fraction();
        const auto backup = File_Support::Path_Of(Backup_Name::Make(image_name, r));
        switch (File_Support::Rename_No_Replace(image, backup)) {
            case File_Support::Rename_Result::renamed: return {};
            case File_Support::Rename_Result::target_exists: continue;
            case File_Support::Rename_Result::failed: return Failed(Convert_Failure::backup_failed);
        }
    }
    return Failed(Convert_Failure::backup_names_taken);
}

class Conversion {
public:
    Conversion(const std::u8string& hex_name, const std::u8string& bin_name,
               Progress_Indicator& progress, Event_Pump& events)
        : hex_name_(hex_name), bin_name_(bin_name), progress_(progress), events_(events) {}

    Convert_Report Run();

private:
    Convert_Report Read_Records(File& output);
    // A valid data record at the given line onto the image.
    static Convert_Report Place_Data(Image_Writer& image, Extended_Address& extended, std::uint64_t line,
                                     std::uint16_t address, const std::vector<std::uint8_t>& data);
    // The percentage of the input's bytes counted so far; nothing on 0 / 0 or n / 0.
    std::optional<float> Percentage() const;

    const std::u8string& hex_name_;
    const std::u8string& bin_name_;
    Progress_Indicator& progress_;
    Event_Pump& events_;
    File input_;
    std::uint64_t file_size_ = 0;
    std::uint64_t total_ = 0;
};

std::optional<float> Conversion::Percentage() const {
    if (file_size_ == 0) return std::nullopt;
    return static_cast<float>(static_cast<double>(total_ * 100) / static_cast<double>(file_size_));
}

Convert_Report Conversion::Run() {
    const auto hex_path = File_Support::Path_Of(hex_name_);
    const auto bin_path = File_Support::Path_Of(bin_name_);

    input_ = File_Support::Open(hex_path, "rb");
    if (!input_) return Failed(Convert_Failure::input_unreadable);
    std::error_code error;
    file_size_ = std::filesystem::file_size(hex_path, error);
    if (error) return Failed(Convert_Failure::input_unreadable);

    if (File_Support::Same_File(hex_path, bin_path)) return Failed(Convert_Failure::same_file);
    if (auto backup = Back_Up(bin_name_); backup.failure != Convert_Failure::none) return backup;

    File output = File_Support::Open(bin_path, "wb");
    if (!output) return Failed(Convert_Failure::output_unwritable);
    if (auto read = Read_Records(output); read.failure != Convert_Failure::none) return read;

    if (!File_Support::Close(output)) return Failed(Convert_Failure::write_failed);
    input_.reset();
    return {};
}

Convert_Report Conversion::Place_Data(Image_Writer& image, Extended_Address& extended, std::uint64_t line,
                                      std::uint16_t address, const std::vector<std::uint8_t>& data) {
    // A record without bytes places nothing, so it lies under any base.
    if (!data.empty() && !extended.Admits_Data()) {
        Convert_Report report = Failed(Convert_Failure::segment_mismatch, line, extended.Full_Address(address));
        report.record_base = extended.Base();
        report.image_base = *extended.Image_Base();
        return report;
    }
    switch (image.Place(address, data)) {
        case Image_Writer::Outcome::placed: return {};
        case Image_Writer::Outcome::conflict:
            return Failed(Convert_Failure::conflicting_data, line, image.Conflict_Address());
        case Image_Writer::Outcome::write_failed: return Failed(Convert_Failure::write_failed, line);
    }
    return {};
}

Convert_Report Conversion::Read_Records(File& output) {
    Line_Reader reader(input_.get());
    Image_Writer image(output.get());
    Extended_Address extended;
    std::vector<std::uint8_t> bytData;
    std::int16_t intRecType = 0;
    std::int32_t lngAddress = 0;
    std::uint64_t line = 0;
    std::uint64_t characters = 0;
    bool any_record = false;

    while (!reader.At_End()) {
        events_.Let_Pending_Events_Run();
        ++line;
        const std::u8string_view strLine = reader.Read_Line(characters);
        if (reader.Failed()) return Failed(Convert_Failure::read_failed, line);

        if (!strLine.empty() && strLine.front() == u8':') {
            const Record_Verdict verdict = Hex_Record_Read(strLine, bytData, intRecType, lngAddress);
            if (verdict == Record_Verdict::library_unavailable)
                return Failed(Convert_Failure::library_unavailable, line);
            if (verdict == Record_Verdict::valid) {
                any_record = true;
                if (intRecType == kEndOfFileRecord) break;
                if (intRecType == kDataRecord) {
                    const auto address = static_cast<std::uint16_t>(lngAddress & 0xFFFF);
                    if (auto placed = Place_Data(image, extended, line, address, bytData);
                        placed.failure != Convert_Failure::none)
                        return placed;
                } else {
                    extended.Note(intRecType, bytData);
                }
            }
        }

        total_ += characters;
        const auto percentage = Percentage();
        if (!percentage) return Failed(Convert_Failure::empty_input, line);
        progress_.Set_Value(*percentage);
    }
    if (reader.Failed()) return Failed(Convert_Failure::read_failed, line + 1);
    if (!image.Flush()) return Failed(Convert_Failure::write_failed, line);

    // The last line read counts once more: an end-of-file record for the
    // first time, the last line of an input without one for the second.
    total_ += characters;
    const auto percentage = Percentage();
    if (!percentage) return Failed(Convert_Failure::empty_input);
    progress_.Set_Value(*percentage);

    if (!any_record) {
        Convert_Report report = Failed(Convert_Failure::no_records);
        report.lines_read = line;
        return report;
    }
    return {};
}

}  // namespace

bool Tarvoss_Convert(const std::u8string& strHEXFileName, std::u8string& strBinFileName,
                     Progress_Indicator& Progress, Event_Pump& events, Convert_Report* report) {
    Convert_Report outcome;
    try {
        Text_Support::Trim(strBinFileName);
        Progress.Set_Enabled(true);
        Progress.Set_Value(0.0f);
        Progress.Set_Visible(true);
        outcome = Conversion(strHEXFileName, strBinFileName, Progress, events).Run();
    } catch (const std::bad_alloc&) {
        outcome = Failed(Convert_Failure::out_of_memory);
    } catch (...) {
        outcome = Failed(Convert_Failure::write_failed);
    }
    // Files are closed by now on every path; the indicator goes off last.
    Progress.Set_Enabled(false);
    Progress.Set_Visible(false);
    if (report) *report = outcome;
    return outcome.failure == Convert_Failure::none;
}
