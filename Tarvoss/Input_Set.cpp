#include "Input_Set.h"

#include "decode/Word_Addresses.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "os/File_Support.h"
#include "text/Text_Support.h"

namespace {

// Reading again only to find a record: no bar, no events.
struct No_Progress_Shown final : Progress_Indicator, Event_Pump {
    void Set_Enabled(bool) override {}
    void Set_Value(float) override {}
    void Set_Visible(bool) override {}
    void Let_Pending_Events_Run() override {}
};

// The data record of one input that wrote each of some addresses first,
// or last; 0 where none did.
class Setters_Search final : public Record_Sink {
public:
    Setters_Search(const std::vector<std::uint64_t>& addresses, Image::Addressing addressing, Input_Set::Which which)
        : addresses_(addresses), addressing_(addressing), which_(which), lines_(addresses.size(), 0) {}
    bool Data(std::uint64_t line, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t> data,
              Conversion_Failure&) override {
        const std::uint64_t at = addressing_ == Image::Addressing::extended ? std::uint64_t{base} + address : address;
        for (std::size_t k = 0; k < addresses_.size(); ++k)
            if (addresses_[k] >= at && addresses_[k] < at + data.size() && (which_ == Input_Set::Which::last || lines_[k] == 0))
                lines_[k] = line;
        return true;
    }
    const std::vector<std::uint64_t>& Lines() const { return lines_; }

private:
    const std::vector<std::uint64_t>& addresses_;
    Image::Addressing addressing_;
    Input_Set::Which which_;
    std::vector<std::uint64_t> lines_;
};

}  // namespace

std::vector<std::optional<Input_Set::Setter>> Input_Set::Setters_In(std::size_t i, const std::vector<std::uint64_t>& addresses,
                                                                   Image::Addressing addressing, Which which) const {
    std::vector<std::optional<Setter>> found(addresses.size());
    const auto& input = inputs_[i];
    if (input.binary_at) {
        // A binary covers one stretch: its start and its size.
        std::error_code error;
        const auto size = std::filesystem::file_size(File_Support::Path_Of(input.name), error);
        for (std::size_t k = 0; k < addresses.size() && !error; ++k)
            if (addresses[k] >= *input.binary_at && addresses[k] < *input.binary_at + size)
                found[k] = Setter{input.name, 0, addresses[k] - *input.binary_at};
        return found;
    }
    File_Support::File file;
    File_Support::Input_Kind kind;
    if (Open_Input(input.name, false, file, kind)) return found;
    Setters_Search search(addresses, addressing, which);
    No_Progress_Shown quiet;
    Line_Counts counts;
    Word_Addresses words(search, word_bytes_);
    Record_Sink& to = word_bytes_ > 1 ? static_cast<Record_Sink&>(words) : search;
    Read_Records(file.get(), kind, to, quiet, quiet, counts, Invalid_Records::skip, format_);
    for (std::size_t k = 0; k < addresses.size(); ++k)
        if (search.Lines()[k] != 0) found[k] = Setter{input.name, search.Lines()[k], std::nullopt};
    return found;
}

std::vector<std::pair<std::u8string, std::uint64_t>> Input_Set::First_Setters(
    const std::vector<std::uint64_t>& addresses, Image::Addressing addressing) const {
    std::vector<std::pair<std::u8string, std::uint64_t>> found(addresses.size());
    std::vector<bool> done(addresses.size(), false);
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (inputs_[i].standard) continue;  // read once, gone
        const auto setters = Setters_In(i, addresses, addressing, Which::first);
        for (std::size_t k = 0; k < addresses.size(); ++k)
            if (!done[k] && setters[k]) {
                found[k] = {setters[k]->name, setters[k]->line};
                done[k] = true;
            }
    }
    return found;
}

Input_Set::Input_Set(const std::u8string& input, const Conversion_Settings& settings)
    : inputs_(settings.inputs), rule_(settings.invalid_records), format_(settings.input_format),
      word_bytes_(settings.word_bytes),
      carries_start_(settings.format == Conversion_Settings::Format::ihex || settings.format == Conversion_Settings::Format::srec) {
    if (inputs_.empty()) inputs_.push_back({input, settings.standard_input, std::nullopt});
    binary_window_.keep = Cropped(binary_window_.keep, settings.start, settings.end);
    if (settings.exclude.empty()) binary_window_.limit = settings.size_limit;
}

Conversion_Failure Input_Set::Named(std::size_t i, Conversion_Failure failure) const {
    // The first input's failure passes through unnamed here. Naming twice gives the same result,
    // so Read can wrap a failure that Read_Records_Of or Read_Binary has already named.
    if (failure && i > 0) failure.input = inputs_[i].Shown_Name();
    return failure;
}

Conversion_Failure Input_Set::Open() {
    files_.resize(inputs_.size());
    kinds_.resize(inputs_.size());
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        if (auto failure = Open_Input(inputs_[i].name, inputs_[i].standard, files_[i], kinds_[i]))
            return Named(i, failure);
        // Opened again when its turn comes: thousands of inputs must not
        // hold a descriptor each. Standard input can be opened only once.
        if (!inputs_[i].standard) files_[i].reset();
    }
    return {};
}

Conversion_Failure Input_Set::Open_For_Reading(std::size_t i) {
    if (files_[i]) return {};
    return Named(i, Open_Input(inputs_[i].name, false, files_[i], kinds_[i]));
}

bool Input_Set::Holds(const std::filesystem::path& name) const {
    for (const auto& input : inputs_)
        if (!input.standard && File_Support::Same_File(File_Support::Path_Of(input.name), name)) return true;
    return false;
}

Conversion_Failure Start_Agreement::After(std::size_t i, const std::optional<Image::Start_Address>& before, Image& image,
                                          const std::vector<Conversion_Settings::Input>& inputs,
                                          std::vector<Conversion_Result::Start_Decision>& decided) {
    const auto after = image.Start();
    if (!after || after == before) return {};
    if (!before) {
        from_ = i;
        return {};
    }
    const auto& earlier = inputs[from_.value_or(0)].name;
    switch (image.Overlap_Rule()) {
        case Image::Overlap::error: {
            auto failure = Failed(Failure_Kind::start_conflict);
            failure.address = after->Value();
            failure.count = before->Value();
            failure.earlier_input = earlier;
            return failure;
        }
        case Image::Overlap::keep_first: image.Set_Start(before); break;
        case Image::Overlap::replace: break;
    }
    decided.push_back({inputs[i].name, earlier, after->Value(), before->Value()});
    if (image.Overlap_Rule() == Image::Overlap::replace) from_ = i;
    return {};
}

Conversion_Failure Start_Agreement::Within(std::size_t i, Image& image, const std::vector<Conversion_Settings::Input>& inputs,
                                           std::vector<Conversion_Result::Start_Decision>& decided, bool carried) {
    const auto number = [](std::uint64_t line) { return std::u8string(Text_Support::As_Utf8(std::to_string(line))); };
    const auto at = [&](std::uint64_t line) { return inputs[i].Shown_Name() + u8":" + number(line); };
    for (const auto& change : image.Take_Start_Changes()) {
        if (image.Overlap_Rule() != Image::Overlap::error) {
            decided.push_back({at(change.line), at(change.earlier_line), change.later.Value(), change.earlier.Value()});
            continue;
        }
        // A flat image holds no start address: the last one stands, as ever.
        if (!carried) continue;
        auto failure = Failed(Failure_Kind::start_conflict);
        failure.line = change.line;
        failure.address = change.later.Value();
        failure.count = change.earlier.Value();
        failure.earlier_input = u8"line " + number(change.earlier_line);
        return failure;
    }
    return {};
}

Conversion_Failure Input_Set::Read(Image& image, Progress_Indicator& progress, Event_Pump& events,
                                   Conversion_Result& result) {
    auto& counts = result.lines;
    Start_Agreement starts;
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        const auto start_before = image.Start();
        image.Begin_Input();
        Conversion_Failure failure;
        if (inputs_[i].binary_at) {
            const auto place = [&image](std::uint64_t at, std::span<const std::uint8_t> bytes) {
                Conversion_Failure conflict;
                if (image.Place_By_Rule(at, bytes) == Image::Outcome::conflict) {
                    conflict = Failed(Failure_Kind::conflicting_data);
                    conflict.address = image.Conflict_Address();
                }
                return conflict;
            };
            failure = Read_Binary(i, events, place, binary_window_, result.left_out);
        } else {
            Line_Counts these;
            failure = Read_Records_Of(i, image, progress, events, these);
            // The lines passed over, counted over all inputs; the first named are the first input's to have any.
            if (counts.invalid_lines == 0) counts.first_invalid_lines = these.first_invalid_lines;
            if (counts.bad_records == 0) counts.first_bad_records = these.first_bad_records;
            counts.invalid_lines += these.invalid_lines;
            counts.bad_records += these.bad_records;
        }
        if (failure.kind == Failure_Kind::conflicting_data && inputs_[i].binary_at)
            failure.offset = failure.address - *inputs_[i].binary_at;
        if (failure.kind == Failure_Kind::conflicting_data && i > 0) Name_Earlier(i, image, failure);
        if (!failure) failure = starts.Within(i, image, inputs_, result.start_decisions, carries_start_);
        if (!failure) failure = starts.After(i, start_before, image, inputs_, result.start_decisions);
        if (failure) return Named(i, failure);
        for (const auto& span : image.Take_Overlap_Decisions()) {
            const auto earlier = Earlier_Setter(i, span.start, image.Addressing_Used());
            result.overlaps.push_back({span, inputs_[i].name, earlier ? earlier->name : inputs_[i].name});
        }
    }
    return {};
}

Conversion_Failure Input_Set::Read_Records_Of(std::size_t i, Record_Sink& sink, Progress_Indicator& progress,
                                              Event_Pump& events, Line_Counts& counts) {
    if (auto failure = Open_For_Reading(i)) return failure;
    Word_Addresses words(sink, word_bytes_);
    Record_Sink& to = word_bytes_ > 1 ? static_cast<Record_Sink&>(words) : sink;
    const auto failure = Read_Records(files_[i].get(), kinds_[i], to, progress, events, counts, rule_, format_);
    files_[i].reset();
    return Named(i, failure);
}

Conversion_Failure Input_Set::Read_Binary(std::size_t i, Event_Pump& events, const Byte_Handler& place,
                                          const Binary_Window& window, std::uint64_t& outside) {
    constexpr std::size_t kChunk = 64 * 1024;
    constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;
    if (auto failure = Open_For_Reading(i)) return failure;
    std::FILE* const file = files_[i].get();
    const std::uint64_t start = *inputs_[i].binary_at;
    const auto past_4_gib = [&](std::uint64_t size) {
        auto failure = Failed(Failure_Kind::binary_past_4_gib);
        failure.address = start;
        failure.count = size;
        return Named(i, failure);
    };
    // A file's size is known: what lies outside the window is counted, not read.
    const bool sized = kinds_[i].kind == File_Support::Input_Kind::Kind::file;
    std::uint64_t at = start;
    std::uint64_t stop = window.keep.end;
    if (sized) {
        const std::uint64_t size = kinds_[i].size;
        if (start + size > kFourGiB) return past_4_gib(size);
        const std::uint64_t from = std::clamp(window.keep.start, start, start + size);
        stop = std::clamp(window.keep.end, from, start + size);
        outside += size - (stop - from);
        if (from != start && !File_Support::Seek(file, from - start))
            return Named(i, Failed(Failure_Kind::read_failed, File_Support::Last_Error()));
        at = from;
    }
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk);
    std::uint64_t kept = 0;
    Conversion_Failure failure;
    while (!failure && at < stop) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, stop - at));
        const std::size_t got = std::fread(buffer.get(), 1, wanted, file);
        if (got == 0) break;
        events.Let_Pending_Events_Run();
        if (at + got > kFourGiB) return past_4_gib(at + got - start);
        // Before the window (a stream, read from its start): passed over.
        std::span<const std::uint8_t> bytes(buffer.get(), got);
        const std::uint64_t skip = std::min<std::uint64_t>(got, window.keep.start > at ? window.keep.start - at : 0);
        outside += skip;
        bytes = bytes.subspan(static_cast<std::size_t>(skip));
        if (!bytes.empty()) failure = place(at + skip, bytes);
        kept += bytes.size();
        at += got;
        if (!failure && window.limit && kept > *window.limit) {
            failure = Failed(Failure_Kind::image_too_large);
            failure.count = kept;
            failure.at_least = true;
        }
    }
    if (!failure && std::ferror(file)) failure = Failed(Failure_Kind::read_failed, File_Support::Last_Error());
    files_[i].reset();
    return Named(i, failure);
}

void Input_Set::Name_Earlier(std::size_t i, const Image& image, Conversion_Failure& failure) const {
    if (const auto earlier = Earlier_Setter(i, failure.address, image.Addressing_Used())) {
        failure.earlier_input = earlier->name;
        failure.earlier_line = earlier->line;
        failure.earlier_offset = earlier->offset;
    }
}

std::optional<Input_Set::Setter> Input_Set::Earlier_Setter(std::size_t i, std::uint64_t address,
                                                          Image::Addressing addressing) const {
    for (std::size_t earlier = i; earlier-- > 0;) {
        if (inputs_[earlier].standard) return std::nullopt;  // read once, gone
        if (auto setter = Setters_In(earlier, {address}, addressing, Which::last).front()) return setter;
    }
    return std::nullopt;
}
