#include "Conversion.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "File_Support.h"
#include "Image.h"
#include "Image_Writer.h"
#include "Output_File.h"
#include "Output_Name.h"
#include "Record_Loop.h"
#include "Unfinished_Files.h"

namespace {

Convert_Report Failed(Convert_Failure failure) {
    Convert_Report report;
    report.failure = failure;
    return report;
}

bool Is_Failure(const Convert_Report& report) { return report.failure != Convert_Failure::none; }

class Conversion {
public:
    Conversion(const std::u8string& hex_name, const std::u8string& bin_name, const Convert_Options& options,
               Progress_Indicator& progress, Event_Pump& events)
        : hex_name_(hex_name), bin_name_(bin_name), options_(options), progress_(progress), events_(events) {}

    Convert_Report Run();

private:
    // Where one image goes; the input must not be among them.
    Convert_Report Open_Output(Output_File& output, const std::u8string& name);
    Convert_Report Too_Large(std::uint64_t size, std::vector<Image_Region> regions) const;
    Convert_Report Read();
    // Fails when a start or an end leaves out every data byte there is.
    Convert_Report Check_Span(Image_Span span) const;
    // A success's report, with what reading and cropping to the span passed over.
    Convert_Report Succeeded(Convert_Report placed, Convert_Report& read, Image_Span span) const;
    Convert_Report Write(Output_File& output, Image_Span span) const;
    Convert_Report Convert_To_One();
    Convert_Report Convert_By_Region();

    const std::u8string& hex_name_;
    const std::u8string& bin_name_;
    const Convert_Options& options_;
    Progress_Indicator& progress_;
    Event_Pump& events_;
    File_Support::File input_;
    File_Support::Input_Kind input_kind_;
    std::unique_ptr<Image> image_;
};

Convert_Report Conversion::Open_Output(Output_File& output, const std::u8string& name) {
    const auto path = File_Support::Path_Of(name);
    if (!options_.standard_input && File_Support::Same_File(File_Support::Path_Of(hex_name_), path))
        return Failed(Convert_Failure::same_file);
    return output.Open(path);
}

Convert_Report Conversion::Too_Large(std::uint64_t size, std::vector<Image_Region> regions) const {
    Convert_Report report = Failed(Convert_Failure::image_too_large);
    report.image_size = size;
    report.size_limit = options_.size_limit;
    report.split = options_.split;
    report.regions = std::move(regions);
    return report;
}

Convert_Report Conversion::Read() {
    auto read = Read_Records(input_.get(), input_kind_, *image_, progress_, events_,
                             options_.skip_invalid ? Invalid_Records::skip : Invalid_Records::fail);
    input_.reset();
    return read;
}

Convert_Report Conversion::Check_Span(Image_Span span) const {
    if (!options_.start && !options_.end) return {};
    const std::uint64_t data = image_->Bytes_Outside({});
    if (data == 0 || image_->Bytes_Outside(span) != data) return {};
    Convert_Report report = Failed(Convert_Failure::nothing_in_span);
    report.left_out = data;
    report.data_span = image_->Data_Span();
    report.extended = options_.extended || options_.split;
    return report;
}

Convert_Report Conversion::Succeeded(Convert_Report placed, Convert_Report& read, Image_Span span) const {
    placed.invalid_lines = read.invalid_lines;
    placed.first_invalid_lines = std::move(read.first_invalid_lines);
    placed.bad_records = read.bad_records;
    placed.first_bad_records = std::move(read.first_bad_records);
    if (options_.start || options_.end) {
        placed.cropped_to = span;
        placed.left_out = image_->Bytes_Outside(span);
    }
    return placed;
}

Convert_Report Conversion::Write(Output_File& output, Image_Span span) const { return Write_Image(*image_, span, output); }

Convert_Report Conversion::Run() {
    if (auto opened = Open_Input(hex_name_, options_.standard_input, input_, input_kind_); Is_Failure(opened))
        return opened;
    image_ = std::make_unique<Image>(
        options_.extended || options_.split ? Image::Addressing::extended : Image::Addressing::sixteen_bit, options_.fill);
    return options_.split ? Convert_By_Region() : Convert_To_One();
}

Convert_Report Conversion::Convert_To_One() {
    // The output is opened before the input is read, so that a name that
    // cannot be written fails at once.
    Output_File output;
    auto opened = options_.standard_output ? output.Open_Standard_Output() : Open_Output(output, bin_name_);
    if (Is_Failure(opened)) return opened;
    auto read = Read();
    if (Is_Failure(read)) return read;

    const Image_Span span = Cropped(image_->Extent(), options_.start, options_.end);
    if (auto checked = Check_Span(span); Is_Failure(checked)) return checked;
    if (span.Size() > options_.size_limit) return Too_Large(span.Size(), image_->Regions(image_->Extent()));
    if (auto written = Write(output, span); Is_Failure(written)) return written;
    auto placed = output.Place();
    if (placed.backup.empty()) placed.backup = output.Backup();
    placed.backup_shortened = output.Backup_Shortened();
    if (Is_Failure(placed)) return placed;
    return Succeeded(std::move(placed), read, span);
}

// Every image is complete before the first takes its name: a failure
// until then leaves the folders as they were.
Convert_Report Conversion::Convert_By_Region() {
    auto read = Read();
    if (Is_Failure(read)) return read;

    const Image_Span span = Cropped(image_->Extent(), options_.start, options_.end);
    if (auto checked = Check_Span(span); Is_Failure(checked)) return checked;
    const auto regions = image_->Regions(span);
    for (const auto& region : regions)
        if (region.span.Size() > options_.size_limit) return Too_Large(region.span.Size(), regions);

    struct Image_File {
        std::u8string name;
        Output_File output;
    };
    std::vector<Image_File> files;
    for (const auto& region : regions) {
        auto& file = files.emplace_back(Image_File{Region_Name_For(bin_name_, region.span.start), {}});
        auto done = Open_Output(file.output, file.name);
        if (!Is_Failure(done)) done = Write(file.output, region.span);
        if (!Is_Failure(done)) done = file.output.Complete();
        if (Is_Failure(done)) {
            done.output = file.name;
            return done;
        }
    }

    // One conversion: every image takes its name, or none keeps it. An
    // interrupt waits until the set is placed or taken back.
    Convert_Report placed;
    Unfinished_Files::Hold hold;
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto done = files[i].output.Place();
        if (!Is_Failure(done)) {
            placed.placed.push_back(files[i].name);
            continue;
        }
        done.output = files[i].name;
        if (done.failure == Convert_Failure::sync_failed) ++i;  // in place all the same
        for (std::size_t back = i; back-- > 0;)
            if (Is_Failure(files[back].output.Undo())) done.placed.push_back(files[back].name);
        return done;
    }
    return Succeeded(std::move(placed), read, span);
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
        // Files are closed, and unplaced images removed, when the conversion goes.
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
