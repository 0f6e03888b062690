/*
 * Reads an Intel HEX input once and fills a Hex_Inventory from it. Read_Records hands the records
 * to a sink that counts them by type and places their data in two images, one with 16-bit and one
 * with extended addressing. A conflict is noted in the inventory and is no failure of the reading.
 * Regions and sizes are worked out only afterwards, from the finished images, and progress is
 * switched off again whatever the outcome.
 */
#include "Hex_Inventory.h"

#include <new>

#include "File_Support.h"
#include "Image.h"
#include "Record_Loop.h"

namespace {

constexpr std::int16_t kStartSegmentAddress = 3;
constexpr std::int16_t kStartLinearAddress = 5;

// Both image models at once: the 16-bit one until it fails, the extended
// one through its first conflict and on.
class Inventory_Sink final : public Record_Sink {
public:
    explicit Inventory_Sink(Hex_Inventory& inventory) : inventory_(inventory) {}

    bool Data(std::uint64_t line, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t> data,
              Conversion_Failure&) override {
        ++inventory_.records_by_type[0];
        // bit16_failure doubles as the flag that stops further feeding, so the first failure is
        // the one kept.
        if (!inventory_.bit16_failure) {
            Conversion_Failure failure;
            if (!bit16_.Data(line, base, address, data, failure)) inventory_.bit16_failure = failure;
        }
        // Place runs for every data record; only the noting stops after the first conflict. The
        // sum is taken in 64 bits: base 0x08000000 and address 0x0100 give 0x08000100.
        if (extended_.Place(std::uint64_t{base} + address, data) == Image::Outcome::conflict &&
            !inventory_.conflict)
            inventory_.conflict = Hex_Inventory::Conflict{line, extended_.Conflict_Address()};
        return true;
    }

    void Other(std::uint64_t line, std::int16_t type, std::span<const std::uint8_t> data) override {
        // type indexes an array of 256, so it must lie in 0 to 255.
        ++inventory_.records_by_type[static_cast<std::size_t>(type)];
        if (type != kStartSegmentAddress && type != kStartLinearAddress) return;
        Hex_Inventory::Start_Address start{type, line, std::nullopt};
        // Most significant byte first: 12 34 56 78 gives 0x12345678. The bytes are widened
        // beforehand, since one promoted to int could run into the sign bit when shifted by 24.
        if (data.size() == 4)
            start.value = std::uint32_t{data[0]} << 24 | std::uint32_t{data[1]} << 16 | std::uint32_t{data[2]} << 8 | data[3];
        inventory_.start_addresses.push_back(start);
    }

    const Image& Bit16() const { return bit16_; }
    const Image& Extended() const { return extended_; }

private:
    Hex_Inventory& inventory_;
    Image bit16_{Image::Addressing::sixteen_bit};
    Image extended_{Image::Addressing::extended};
};

Conversion_Failure Inspect(const std::u8string& name, bool standard_input, std::optional<std::uint64_t> start,
                       std::optional<std::uint64_t> end, Hex_Inventory& inventory, Progress_Indicator& progress,
                       Event_Pump& events) {
    File_Support::File input;
    File_Support::Input_Kind kind;
    if (auto opened = Open_Input(name, standard_input, input, kind)) return opened;
    Inventory_Sink sink(inventory);
    Line_Counts read;
    if (auto failed = Read_Records(input.get(), kind, sink, progress, events, read, Invalid_Records::skip)) return failed;

    inventory.regions = sink.Extended().Regions(sink.Extended().Extent());
    inventory.invalid_lines = read.invalid_lines;
    inventory.first_invalid_lines = read.first_invalid_lines;
    inventory.bad_records = read.bad_records;
    inventory.first_bad_records = read.first_bad_records;
    // A mode that failed keeps its size empty, which tells it from an image cropped to zero bytes.
    if (!inventory.bit16_failure)
        inventory.bit16_size = Cropped(sink.Bit16().Extent(), start, end).Size();
    if (!inventory.conflict) inventory.extended_size = Cropped(sink.Extended().Extent(), start, end).Size();
    return {};
}

}  // namespace

Conversion_Failure Inspect_Hex(const std::u8string& name, bool standard_input, std::optional<std::uint64_t> start,
                           std::optional<std::uint64_t> end, Hex_Inventory& inventory, Progress_Indicator& progress,
                           Event_Pump& events) {
    Conversion_Failure outcome;
    try {
        progress.Set_Enabled(true);
        progress.Set_Value(0.0f);
        progress.Set_Visible(true);
        outcome = Inspect(name, standard_input, start, end, inventory, progress, events);
    } catch (const std::bad_alloc&) {
        outcome.kind = Convert_Failure::out_of_memory;
    } catch (...) {
        outcome.kind = Convert_Failure::internal_error;
    }
    progress.Set_Enabled(false);
    progress.Set_Visible(false);
    return outcome;
}
