#include "Conversion.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <vector>

#include "Progress.h"
#include "os/File_Support.h"
#include "image/Hex_Writer.h"
#include "Input_Set.h"
#include "image/Image_Writer.h"
#include "image/Srec_Writer.h"
#include "image/Titxt_Writer.h"
#include "image/Word_Swap.h"
#include "output/Output_File.h"
#include "output/Output_Name.h"
#include "image/Stamping.h"
#include "text/Text_Support.h"
#include "os/Unfinished_Files.h"

namespace {

bool Padded(const Conversion_Settings& settings) { return settings.pad_to.has_value() || settings.align.has_value(); }

// The crop's end, before any padding.
std::uint64_t Unpadded_End(const Image& image, const Conversion_Settings& settings) {
    return Cropped(image.Extent(), settings.start, settings.end).end;
}

// The stretch written: the crop, then the padding.
Image_Span Span_Of(const Image& image, const Conversion_Settings& settings) {
    Image_Span span = Cropped(image.Extent(), settings.start, settings.end);
    if (settings.pad_to) span.end = std::max(span.end, *settings.pad_to);
    if (settings.align && span.end % *settings.align != 0) span.end += *settings.align - span.end % *settings.align;
    return span;
}

// The stretches Intel HEX writes whole, fill included.
std::vector<Image_Span> Filled(const Image& image, const Conversion_Settings& settings, Image_Span span) {
    std::vector<Image_Span> filled;
    if (settings.start || settings.end) filled.push_back(span);
    if (Padded(settings)) filled.push_back({Unpadded_End(image, settings), span.end});
    // What a device computes a CRC or a length over must hold what the stamp summed.
    for (const auto& stamp : settings.stamps) {
        if (stamp.kind == Stamp::Kind::crc) filled.push_back(stamp.range.value_or(span));
        if (stamp.kind == Stamp::Kind::length) filled.push_back(stamp.range.value_or(Image_Span{span.start, stamp.address}));
    }
    return Joined(std::move(filled));
}

// A flat image is as large as its stretch; Intel HEX only as its data (which
// the input already bounds) and the stretches written whole.
std::uint64_t Written_Size(const Image& image, const Conversion_Settings& settings, Image_Span span) {
    if (settings.format == Conversion_Settings::Format::binary) return span.Size();
    std::uint64_t size = 0;
    for (const auto filled : Filled(image, settings, span)) size += filled.Size();
    return size;
}

// An image too large: what made it so, where the data alone (cropped, in
// the stretch data_span) would fit: the padding, the alignment, or the stamp
// farthest out.
void Name_Growth(const Image& image, const Conversion_Settings& settings, Image_Span data_span,
                 Conversion_Failure& failure) {
    Conversion_Settings data = settings;
    data.pad_to.reset();
    data.align.reset();
    data.stamps.clear();
    const auto fits = [&](Image_Span grown) { return Written_Size(image, data, grown) <= settings.size_limit; };
    if (!fits(data_span)) return;
    if (settings.pad_to && !fits({data_span.start, std::max(data_span.end, *settings.pad_to)})) {
        failure.grown_by = Conversion_Failure::Grown_By::pad_to;
        failure.grown_to = *settings.pad_to;
        return;
    }
    Image_Span padded = data_span;
    if (settings.pad_to) padded.end = std::max(padded.end, *settings.pad_to);
    if (settings.align && padded.end % *settings.align != 0) padded.end += *settings.align - padded.end % *settings.align;
    if (!fits(padded)) {
        failure.grown_by = Conversion_Failure::Grown_By::align;
        failure.grown_to = settings.align.value_or(0);
        return;
    }
    const Stamp* farthest = nullptr;
    std::uint64_t distance = 0;
    for (const auto& stamp : settings.stamps) {
        const std::uint64_t away = stamp.Span().end > padded.end ? stamp.Span().end - padded.end
                                   : stamp.address < padded.start ? padded.start - stamp.address
                                                                  : 0;
        if (away > distance) farthest = &stamp, distance = away;
    }
    if (!farthest) return;
    failure.grown_by = Conversion_Failure::Grown_By::stamp;
    failure.grown_to = farthest->address;
    failure.other_stamp = farthest->given;
}

}  // namespace

Conversion_Failure Check_Span(const Image& image, const Conversion_Settings& settings, Image_Span span) {
    if (!settings.start && !settings.end) return {};
    const std::uint64_t data = image.Bytes_Outside({});
    if (data == 0 || image.Bytes_Outside(span) != data) return {};
    auto failure = Failed(Failure_Kind::nothing_in_span);
    failure.count = data;
    failure.data = image.Data_Span();
    return failure;
}

Conversion_Failure Finish_Image(Image& image, const Conversion_Settings& settings, const Input_Set& inputs,
                                Image_Span& span, std::vector<Stamp_Placed>& stamps) {
    span = Span_Of(image, settings);
    if (auto failure = Check_Span(image, settings, span)) return failure;
    const Image_Span data_span = Cropped(image.Extent(), settings.start, settings.end);  // before the stamps
    const Stamp_Rules rules{settings.stamp_overwrite, settings.start.has_value(), settings.end.has_value()};
    // Swapped before the stamps, which keep their own byte order.
    if (settings.swap != 0)
        if (auto failure = Swap_Words(image, span, settings.swap)) return failure;
    auto failure = Apply_Stamps(image, span, settings.stamps, rules, stamps);
    if (failure.kind == Failure_Kind::stamp_over_data) {
        const auto setter = inputs.First_Setters({failure.address}, image.Addressing_Used()).front();
        failure.earlier_input = setter.first;
        failure.earlier_line = setter.second;
    }
    if (failure) return failure;
    if (Written_Size(image, settings, span) > settings.size_limit) {
        failure = Failed(Failure_Kind::image_too_large);
        failure.count = span.Size();
        Name_Growth(image, settings, data_span, failure);
    }
    return failure;
}

namespace {

class Conversion {
public:
    Conversion(const std::u8string& input, const std::u8string& output, const Conversion_Settings& settings,
               Progress_Indicator& progress, Event_Pump& events)
        : inputs_(input, settings),
          output_name_(output),
          settings_(settings),
          progress_(progress),
          events_(events),
          image_(settings.region_name ? Image::Addressing::extended : settings.addressing, settings.fill) {}

    Conversion_Result Run();

private:
    // Where one image goes; the input must not be among them.
    Conversion_Failure Open_Output(Output_File& output, const std::u8string& name);
    Conversion_Failure Read();
    // The data's regions and where their first bytes came from, for the message.
    void Note_Regions(std::vector<Image_Region> regions);
    // The stretch in the format asked for.
    // The stretch into an output named name (its file name heads S-records).
    Conversion_Failure Write(Image_Span span, Output_File& output, const std::u8string& name) const;
    void Convert_To_One();
    void Convert_By_Region();
    // Every image takes its name, or none keeps it.
    void Place_All(std::vector<std::pair<std::u8string, Output_File>>& files);

    Input_Set inputs_;
    const std::u8string& output_name_;
    const Conversion_Settings& settings_;
    Progress_Indicator& progress_;
    Event_Pump& events_;
    Image image_;
    Conversion_Result result_;
};

Conversion_Failure Conversion::Open_Output(Output_File& output, const std::u8string& name) {
    const auto path = File_Support::Path_Of(name);
    if (inputs_.Holds(path)) return Failed(Failure_Kind::same_file);
    return output.Open(path);
}

Conversion_Failure Conversion::Read() {
    image_.Set_Overlap(settings_.overlap);
    if (auto failure = inputs_.Read(image_, progress_, events_, result_)) return failure;
    if (settings_.exclude.empty()) return {};
    const std::uint64_t data = image_.Bytes_Outside({});
    const Image_Span data_span = image_.Data_Span();
    for (const auto& span : settings_.exclude) result_.excluded.push_back(image_.Exclude(span));
    // As a crop that leaves nothing: an empty image is no image of the data.
    if (data == 0 || image_.Bytes_Outside({}) != 0) return {};
    auto failure = Failed(Failure_Kind::all_excluded);
    failure.count = data;
    failure.data = data_span;
    return failure;
}

void Conversion::Note_Regions(std::vector<Image_Region> regions) {
    std::vector<std::uint64_t> starts;
    for (std::size_t i = 0; i < regions.size() && i < Conversion_Result::kOriginsNamed; ++i)
        starts.push_back(regions[i].span.start);
    result_.region_origins = inputs_.First_Setters(starts, image_.Addressing_Used());
    // A region that a stamp begins is the stamp's.
    for (std::size_t i = 0; i < starts.size(); ++i)
        for (const auto& stamp : settings_.stamps)
            if (starts[i] >= stamp.address && starts[i] < stamp.Span().end) {
                const std::string named = "--stamp " + stamp.given;
                result_.region_origins[i] = {std::u8string(Text_Support::As_Utf8(named)), 0};
            }
    result_.regions = std::move(regions);
}

Conversion_Failure Conversion::Write(Image_Span span, Output_File& output, const std::u8string& name) const {
    using Format = Conversion_Settings::Format;
    if (settings_.format == Format::binary) return Write_Image(image_, span, output);
    // Text outputs write every byte at the address it was read at.
    const Image::Window_Base base =
        image_.Addressing_Used() == Image::Addressing::sixteen_bit ? image_.Base() : Image::Window_Base{};
    auto filled = Filled(image_, settings_, span);
    if (settings_.format == Format::srec) {
        const std::u8string header = settings_.standard_output ? std::u8string() : std::u8string(File_Name_Part(name));
        auto failure = Write_Srec(image_, span, {settings_.record_bytes, settings_.srec_address_bytes, header, base.address, std::move(filled)}, output);
        if (failure.kind == Failure_Kind::beyond_32_bits) failure.detail = "S-records";
        return failure;
    }
    if (settings_.format == Format::titxt) {
        auto failure = Write_Titxt(image_, span, {base.address, std::move(filled)}, output);
        if (failure.kind == Failure_Kind::beyond_32_bits) failure.detail = "TI-TXT";
        return failure;
    }
    return Write_Hex(image_, span, {settings_.record_bytes, base, std::move(filled)}, output);
}

Conversion_Result Conversion::Run() {
    if ((result_.failure = inputs_.Open())) return result_;
    if (settings_.region_name) {
        Convert_By_Region();
    } else {
        Convert_To_One();
    }
    return std::move(result_);
}

void Conversion::Convert_To_One() {
    // The output is opened before the input is read, so that a name that
    // cannot be written fails at once.
    Output_File output;
    auto& failure = result_.failure;
    failure = settings_.standard_output ? output.Open_Standard_Output() : Open_Output(output, output_name_);
    if (failure) return;
    if ((failure = Read())) {
        if (failure.kind == Failure_Kind::image_too_large) Note_Regions(image_.Regions(image_.Extent()));
        return;
    }

    Image_Span span;
    const Image_Span planned = Span_Of(image_, settings_);  // before the stamps grow it
    if ((failure = Finish_Image(image_, settings_, inputs_, span, result_.stamps))) {
        if (failure.kind == Failure_Kind::image_too_large) Note_Regions(image_.Regions(image_.Extent()));
        return;
    }
    if ((failure = Write(span, output, output_name_))) return;
    failure = output.Place();
    if (failure && failure.backup.empty()) failure.backup = output.Backup();
    result_.backup = output.Backup();
    result_.backup_shortened = output.Backup_Shortened();
    result_.span = span;
    result_.moved_by_stamps = span != planned;
    result_.left_out += image_.Bytes_Outside(span);
}

// Every image is complete before the first takes its name: a failure
// until then leaves the folders as they were.
void Conversion::Convert_By_Region() {
    auto& failure = result_.failure;
    if ((failure = Read())) {
        if (failure.kind == Failure_Kind::image_too_large) Note_Regions(image_.Regions(image_.Extent()));
        return;
    }
    const Image_Span span = Cropped(image_.Extent(), settings_.start, settings_.end);
    if ((failure = Check_Span(image_, settings_, span))) return;
    const auto regions = image_.Regions(span);
    for (const auto& region : regions) {
        if (settings_.swap != 0 && (failure = Swap_Words(image_, region.span, settings_.swap))) return;
        if (Written_Size(image_, settings_, region.span) > settings_.size_limit) {
            failure = Failed(Failure_Kind::image_too_large);
            failure.count = region.span.Size();
            Note_Regions(regions);
            return;
        }
    }
    std::vector<std::pair<std::u8string, Output_File>> files;
    for (const auto& region : regions) {
        auto& [name, output] = files.emplace_back(settings_.region_name(region.span.start), Output_File());
        failure = Open_Output(output, name);
        if (!failure) failure = Write(region.span, output, name);
        if (!failure) failure = output.Complete();
        if (failure) {
            failure.file = name;
            return;
        }
    }
    result_.span = span;
    result_.left_out += image_.Bytes_Outside(span);
    Place_All(files);
}

// An interrupt waits until the set is placed or taken back. Each folder is
// synced once, after all have their names, and only then is any reported placed.
void Conversion::Place_All(std::vector<std::pair<std::u8string, Output_File>>& files) {
    Unfinished_Files::Hold hold;
    Conversion_Failure failure;
    std::size_t at = 0;     // the image the failure is about
    std::size_t moved = 0;  // how many images are in place
    for (; moved < files.size(); ++moved) {
        if ((failure = files[moved].second.Place(Output_File::Folder_Sync::later))) {
            at = moved;
            if (failure.kind == Failure_Kind::sync_failed) ++moved;  // in place all the same
            break;
        }
    }
    std::vector<std::filesystem::path> synced;
    for (std::size_t i = 0; !failure && i < files.size(); ++i) {
        const auto folder = files[i].second.Folder();
        if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
        synced.push_back(folder);
        if ((failure = files[i].second.Sync_Folder())) at = i;
    }
    if (!failure) {
        for (const auto& file : files) result_.placed.push_back(file.first);
        return;
    }
    failure.file = files[at].first;
    // One that could not be taken back is still in place; one taken back
    // whose folder then failed to sync is not.
    for (std::size_t back = moved; back-- > 0;) {
        const auto undone = files[back].second.Undo();
        if (undone && undone.kind != Failure_Kind::sync_failed) result_.placed.push_back(files[back].first);
    }
    result_.failure = failure;
}

// Files are closed, and unplaced images removed, when the conversion goes.
Conversion_Result Run_Shown(const std::u8string& input, const std::u8string& output, const Conversion_Settings& settings,
                            Progress_Indicator& progress, Event_Pump& events) {
    Conversion_Result result;
    result.failure = Run_Guarded(progress, [&] {
        result = Conversion(input, output, settings, progress, events).Run();
        return result.failure;
    });
    return result;
}

}  // namespace

Conversion_Result Convert_File(const std::u8string& input, const std::u8string& output,
                               const Conversion_Settings& settings, Progress_Indicator& progress, Event_Pump& events) {
    return Run_Shown(input, output, settings, progress, events);
}

bool Tarvoss_Convert(const std::u8string& strHEXFileName, const std::u8string& strBinFileName,
                     Progress_Indicator& Progress, Event_Pump& events, Conversion_Failure* failure) {
    const Conversion_Settings window;
    const auto result = Run_Shown(strHEXFileName, strBinFileName, window, Progress, events);
    if (failure) *failure = result.failure;
    return result.Converted();
}
