/*
 * Feeds the records and bytes of the inputs to one sink, which builds a 16-bit and an extended
 * image side by side and notes counts, start addresses and the first conflict as they pass.
 * Inspect sets the order: open, then for each input make it current, read it and compare its start
 * address; after the last one come the conflict's earlier setter, the regions and the images'
 * sizes and digests. What would fail a conversion is stored in the inventory, while a failure to
 * open or read an input is returned and ends the run.
 */
#include "Hex_Inventory.h"

#include "Ascending_Regions.h"
#include "Progress.h"
#include "Conversion.h"
#include "image/Image.h"
#include "Input_Set.h"
#include "decode/Record_Loop.h"
#include "image/Sha256.h"
#include "image/Stamping.h"

namespace {

constexpr std::int16_t kStartSegmentAddress = 3;
constexpr std::int16_t kStartLinearAddress = 5;


// Both image models at once: the 16-bit one until it fails, the extended
// one through its first conflict and on.
class Inventory_Sink final : public Record_Sink {
public:
    // Both images get the overlap rule before any data arrive, so they settle overlaps alike.
    Inventory_Sink(Hex_Inventory& inventory, Image::Overlap overlap) : inventory_(inventory) {
        bit16_.Set_Overlap(overlap);
        extended_.Set_Overlap(overlap);
    }

    // The input whose records or bytes come next.
    void Set_Input(std::size_t input) {
        // The flag is cleared with each change of input, or an Intel HEX file after an S-record
        // file would have its records left uncounted.
        input_ = input;
        foreign_ = false;
    }

    // The HEX records an S-record or TI-TXT file comes as are not counted as records the file holds.
    void Source(std::uint64_t line, const Source_Line& record) override {
        // Data and Other_Record look at this flag, and leave records_by_type alone from here to
        // the next Set_Input.
        foreign_ = true;
        inventory_.formats[input_] = record.format;
        if (record.format == Input_Format::titxt) {
            // The type is the index itself, so it must be 0 to 2 here and 0 to 9 for S-records
            // below.
            ++inventory_.titxt_lines[record.type];
            return;
        }
        ++inventory_.srecords_by_type[record.type];
        // Headers beyond the limit, taken over all inputs, still count by type; only their text is
        // dropped.
        if (record.type == 0 && inventory_.headers.size() < kHeadersKept)
            inventory_.headers.push_back({{input_, line}, std::u8string(record.data.begin(), record.data.end())});
    }

    // Returns true in every case and leaves the caller's failure untouched: a 16-bit failure or a
    // conflict is a finding to keep, and the reading must go on to complete the counts.
    bool Data(std::uint64_t line, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t> data,
              Conversion_Failure&) override {
        if (!foreign_) ++inventory_.records_by_type[0];
        // After its first failure the 16-bit image gets no more data, so that failure is the one
        // kept and bit16_failure_ is moved from only once.
        if (!inventory_.bit16_failure && !bit16_.Data(line, base, address, data, bit16_failure_)) {
            if (input_ > 0) bit16_failure_.input = inventory_.inputs[input_].Shown_Name();
            inventory_.bit16_failure = std::move(bit16_failure_);
        }
        // Widened before the addition, so the sum cannot wrap at 32 bits: base 0xFFFFFFF0 and
        // address 0x0020 give 0x100000010, not 0x10.
        Place(line, std::uint64_t{base} + address, data);
        return true;
    }

    void Binary(std::uint64_t at, std::span<const std::uint8_t> bytes) {
        // The bytes go to the extended image alone, and this flag keeps Inspect from describing a
        // 16-bit image that lacks them.
        inventory_.bit16_binary = true;
        Place(0, at, bytes);
    }

    void Other_Record(std::uint64_t line, std::int16_t type, std::span<const std::uint8_t> data) override {
        if (!foreign_) ++inventory_.records_by_type[static_cast<std::size_t>(type)];
        if (type != kStartSegmentAddress && type != kStartLinearAddress) return;
        // Only the extended image takes start addresses; Inspect compares those of the inputs
        // through it.
        extended_.Other_Record(line, type, data);
        Hex_Inventory::Start_Address start{type, {input_, line}, std::nullopt};
        if (data.size() == 4) start.value = Image::Start_Address{type, {data[0], data[1], data[2], data[3]}}.Value();
        inventory_.start_addresses.push_back(start);
    }

    const Image& Bit16() const { return bit16_; }
    Image& Extended() { return extended_; }
    Image& Bit16_Image() { return bit16_; }
    // The extended image's regions, over all of it.
    std::vector<Image_Region> Regions() {
        // Prefers the regions noted while placing, if Take yields them, to asking the image. They
        // are moved out, so this is called once, after the last input.
        if (auto noted = regions_.Take()) return std::move(*noted);
        return extended_.Regions(extended_.Extent());
    }

private:
    void Place(std::uint64_t line, std::uint64_t at, std::span<const std::uint8_t> data) {
        // The placing stands first in the condition because it must run for all data, also after a
        // conflict has been kept.
        if (extended_.Place_By_Rule(at, data) == Image::Outcome::conflict && !inventory_.conflict)
            inventory_.conflict = Hex_Inventory::Conflict{{input_, line}, extended_.Conflict_Address(), std::nullopt};
        // Noted on a conflict too, with the end exclusive: 4 bytes at 0x100 are noted as 0x100 and
        // 0x104.
        regions_.Note(at, at + data.size());
    }

    static constexpr std::size_t kHeadersKept = 100;
    Hex_Inventory& inventory_;
    bool foreign_ = false;  // the input is no Intel HEX file
    // Made once and filled only on a failure: one made a record cost more than placing it.
    Conversion_Failure bit16_failure_;
    Ascending_Regions regions_;
    std::size_t input_ = 0;
    Image bit16_{Image::Addressing::sixteen_bit};
    Image extended_{Image::Addressing::extended};
};

// The lines passed over, counted over all inputs; the first named of all.
void Count_Lines(std::size_t input, const Line_Counts& read, Hex_Inventory& inventory) {
    for (const auto line : read.first_invalid_lines)
        if (inventory.first_invalid_lines.size() < Line_Counts::kNamed) inventory.first_invalid_lines.push_back({input, line});
    for (const auto& bad : read.first_bad_records)
        if (inventory.first_bad_records.size() < Line_Counts::kNamed)
            inventory.first_bad_records.push_back({{input, bad.line}, bad.fault});
    // The totals take in the lines the capped lists above had no room for, so they can exceed the
    // lists' lengths.
    inventory.invalid_lines += read.invalid_lines;
    inventory.bad_records += read.bad_records;
}

// Of several inputs, who set the conflicting byte first.
void Name_Earlier(const Input_Set& inputs, Hex_Inventory& inventory) {
    if (!inventory.conflict || inventory.inputs.size() < 2) return;
    // One address is asked for, so front() is its answer; if the name in it is empty, the loop is
    // not entered and earlier stays unset.
    const auto setter = inputs.First_Setters({inventory.conflict->address}, Image::Addressing::extended).front();
    // Matched by name, the first hit winning: an input listed twice is given by its first place.
    for (std::size_t i = 0; i < inventory.inputs.size() && !setter.first.empty(); ++i)
        if (inventory.inputs[i].name == setter.first) {
            inventory.conflict->earlier = Hex_Inventory::Line{i, setter.second};
            return;
        }
}

// An image as a conversion in its mode would write it, with the stamps
// when they go into it: its size and digests, or why it would not be written.
void Describe_Image(Image& image, const Conversion_Settings& settings, const Input_Set& inputs, bool stamped,
                    Hex_Inventory& inventory, std::optional<std::uint64_t>& size,
                    std::optional<Hex_Inventory::Digest>& digest, Conversion_Failure& failure) {
    // A copy, since the stamps are dropped for one of the two modes while the caller's settings
    // stay whole.
    Conversion_Settings mode = settings;
    if (!stamped) mode.stamps.clear();
    Image_Span span;
    std::vector<Stamp_Placed> stamps;
    // Has to come first: the size and the digests below are those of the span it fills in.
    failure = Finish_Image(image, mode, inputs, span, stamps);
    if (stamped) {
        if (!failure) inventory.stamps = std::move(stamps);
        // A failure caused by the stamps is kept here as well as in the mode's own failure, so it
        // can be told as the stamps' doing.
        if (failure.kind == Failure_Kind::stamp_over_data || failure.kind == Failure_Kind::stamps_overlap ||
            failure.kind == Failure_Kind::stamp_outside || failure.kind == Failure_Kind::stamp_in_range ||
            failure.kind == Failure_Kind::stamp_range_outside)
            inventory.stamp_failure = failure;
    }
    if (failure) return;
    size = span.Size();
    Crc crc(Find_Crc_Preset("CRC-32")->parameters);
    Sha256 sha;
    // Lets one pass over the image feed both digests; runs of one byte come as a value and a
    // count.
    struct Both {
        Crc& crc;
        Sha256& sha;
        void Update(std::span<const std::uint8_t> bytes) { crc.Update(bytes), sha.Update(bytes); }
        void Update_Repeated(std::uint8_t byte, std::uint64_t count) {
            crc.Update_Repeated(byte, count), sha.Update_Repeated(byte, count);
        }
    } both{crc, sha};
    Feed_Image(image, span, {}, both);
    digest = Hex_Inventory::Digest{crc.Value(), sha.Hex_Digest()};
}

Conversion_Failure Inspect(const std::u8string& name, const Conversion_Settings& settings, Hex_Inventory& inventory,
                           Progress_Indicator& progress, Event_Pump& events) {
    Conversion_Settings reading = settings;
    // Set whatever the caller's settings say, so that a bad record is counted and passed over
    // instead of ending the inspection.
    reading.invalid_records = Invalid_Records::skip;
    Input_Set inputs(name, reading);
    // Filled before Open, so the inventory names its inputs even when one cannot be opened.
    inventory.inputs = inputs.Inputs();
    inventory.formats.assign(inventory.inputs.size(), Input_Format::ihex);
    if (auto opened = inputs.Open()) return opened;
    Inventory_Sink sink(inventory, settings.overlap);
    Start_Agreement starts;
    inventory.start_replaced = settings.overlap == Image::Overlap::replace;
    for (std::size_t i = 0; i < inventory.inputs.size(); ++i) {
        sink.Set_Input(i);
        // Taken before this input is read, as After needs the start address the earlier inputs
        // left.
        const auto start_before = sink.Extended().Start();
        sink.Extended().Begin_Input();
        if (inventory.inputs[i].binary_at) {
            // All of it: the regions are the data's, the crop only the images'.
            std::uint64_t outside = 0;
            const auto failure = inputs.Read_Binary(
                i, events,
                [&sink](std::uint64_t at, std::span<const std::uint8_t> bytes) {
                    sink.Binary(at, bytes);
                    return Conversion_Failure{};
                },
                {}, outside);
            if (failure) return failure;
        } else {
            Line_Counts read;
            if (auto failed = inputs.Read_Records_Of(i, sink, progress, events, read)) return failed;
            Count_Lines(i, read, inventory);
        }
        // The check against earlier inputs runs only if the one within this input found nothing.
        // The first difference is kept, and the loop goes on so that the later inputs are still
        // counted.
        auto differs = starts.Within(i, sink.Extended(), inventory.inputs, inventory.start_decisions, true);
        if (!differs) differs = starts.After(i, start_before, sink.Extended(), inventory.inputs, inventory.start_decisions);
        if (differs && !inventory.start_failure) {
            if (i > 0) differs.input = inventory.inputs[i].Shown_Name();
            inventory.start_failure = differs;
        }
    }
    Name_Earlier(inputs, inventory);

    // Taken before Describe_Image finishes the extended image, so the regions show the data as
    // read.
    inventory.regions = sink.Regions();
    if (inventory.start_failure) return {};
    const bool extended = settings.addressing == Image::Addressing::extended;
    // Of the two calls just the one for the addressing asked for passes true for stamped: with
    // extended addressing this one gets false and the next true.
    if (!inventory.bit16_failure && !inventory.bit16_binary)
        Describe_Image(sink.Bit16_Image(), settings, inputs, !extended, inventory, inventory.bit16_size,
                       inventory.bit16_digest, inventory.bit16_failure);
    if (!inventory.conflict)
        Describe_Image(sink.Extended(), settings, inputs, extended, inventory, inventory.extended_size,
                       inventory.extended_digest, inventory.extended_failure);
    return {};
}

}  // namespace

Conversion_Failure Inspect_Hex(const std::u8string& name, const Conversion_Settings& settings,
                               Hex_Inventory& inventory, Progress_Indicator& progress, Event_Pump& events) {
    return Run_Guarded(progress, [&] { return Inspect(name, settings, inventory, progress, events); });
}
