/*
 * Turns a filled Hex_Inventory into the plain text report, section by section in a fixed order.
 * Info_Text builds one string: it writes the record counts, regions, start addresses and
 * unreadable records itself and takes the other sections from the helpers. A helper with nothing
 * to tell returns an empty string or says none, so its result is appended without a check. Where
 * words the place of a line for all sections that cite one, by number alone or with the input's
 * name.
 */
#include "Info_Text.h"

#include <cstdio>
#include <string_view>

#include "Messages.h"
#include "Text_Format.h"
#include "text/Text_Support.h"

namespace {

std::string Size(std::optional<std::uint64_t> size) {
    return size ? Counted(*size, "byte", "bytes") : std::string("none");
}

// Why a mode's conversion would write nothing, in a few words.
std::string Refused(const Conversion_Failure& failure, const Message_Context& said) {
    if (failure.kind == Failure_Kind::image_too_large) return "larger than --max-size allows";
    return Describe(failure, said);
}

// Counts are kept for 00 to FF, so the types past 05 need a name too.
std::string_view Record_Type_Name(unsigned type) {
    switch (type) {
        case 0: return "data";
        case 1: return "end of file";
        case 2: return "extended segment address";
        case 3: return "start segment address";
        case 4: return "extended linear address";
        case 5: return "start linear address";
        default: return "unknown type";
    }
}

// S4 falls to the empty default; its count is still printed, beside a blank name.
std::string_view Srec_Type_Name(unsigned type) {
    switch (type) {
        case 0: return "header";
        case 1: return "data, 16-bit address";
        case 2: return "data, 24-bit address";
        case 3: return "data, 32-bit address";
        case 5: return "record count, 16-bit";
        case 6: return "record count, 24-bit";
        case 7: return "start address, 32-bit";
        case 8: return "start address, 24-bit";
        case 9: return "start address, 16-bit";
        default: return "";
    }
}

std::string Name(const Conversion_Settings::Input& input) {
    return std::string(Text_Support::As_Chars(input.Shown_Name()));
}

bool Several(const Hex_Inventory& inventory) { return inventory.inputs.size() > 1; }

// "line 12" of the one input; "app.hex:12" (or a binary's name) of several.
std::string Where(const Hex_Inventory& inventory, Hex_Inventory::Line at) {
    if (!Several(inventory)) return Format("line %llu", Wide(at.line));
    const std::string name = Name(inventory.inputs[at.input]);
    return at.line == 0 ? name : name + Format(":%llu", Wide(at.line));
}

// What the S-record and TI-TXT inputs hold, in their own terms; nothing when all are Intel HEX.
std::string Other_Formats(const Hex_Inventory& inventory) {
    std::string text;
    bool any_srec = false;
    for (const auto count : inventory.srecords_by_type) any_srec = any_srec || count != 0;
    if (any_srec) {
        text += "S-records by type:\n";
        for (unsigned type = 0; type < inventory.srecords_by_type.size(); ++type) {
            const auto count = inventory.srecords_by_type[type];
            if (count == 0) continue;
            // A string_view need not end in a null, so its length goes in as the precision, which
            // must be an int. The padding to 27 keeps the counts in one column, even for an empty
            // name.
            const auto name = Srec_Type_Name(type);
            text += Format("  S%u %-27.*s %10llu\n", type, static_cast<int>(name.size()), name.data(), Wide(count));
        }
        for (const auto& header : inventory.headers) {
            // The header's bytes as text, any that are no printable ASCII shown by their value.
            std::string shown;
            // char8_t is unsigned, so bytes from 0x80 up fail the upper bound rather than turning
            // negative: 0x41 shows as A, 0x0A as \x0A, 0xFF as \xFF.
            for (const char8_t c : header.text) shown += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : Format("\\x%02X", static_cast<unsigned>(c));
            text += "  " + Where(inventory, header.at) + ": header \"" + shown + "\"\n";
        }
    }
    const auto& ti = inventory.titxt_lines;
    if (ti[0] + ti[1] + ti[2] != 0)
        text += "TI-TXT lines: " + Grouped(ti[0]) + " address, " + Grouped(ti[1]) + " data, " + Grouped(ti[2]) + " end\n";
    return text;
}

std::string Invalid_Lines(const Hex_Inventory& inventory) {
    std::string text = "invalid lines: " + Grouped(inventory.invalid_lines);
    const auto& first = inventory.first_invalid_lines;
    for (std::size_t i = 0; i < first.size(); ++i) {
        text += i ? ", " : Several(inventory) ? " (" : " (lines ";
        text += Several(inventory) ? Where(inventory, first[i]) : Format("%llu", Wide(first[i].line));
    }
    if (inventory.invalid_lines > first.size()) text += ", \u2026";
    return text + (first.empty() ? "\n" : ")\n");
}

std::string Conflict(const Hex_Inventory& inventory) {
    if (!inventory.conflict) return "conflict: none\n";
    std::string text = "conflict: " + Where(inventory, inventory.conflict->at) +
                       Format(", at 0x%08llX", Wide(inventory.conflict->address));
    if (inventory.conflict->earlier) text += ", already set by " + Where(inventory, *inventory.conflict->earlier);
    return text + "\n";
}

// Each size is followed by at most one reason, the first that holds: the mode's own failure, then
// a raw binary (16-bit) or a data conflict (extended), and differing start addresses last.
std::string Image_Sizes(const Hex_Inventory& inventory) {
    std::string text = "image size: 16-bit " + Size(inventory.bit16_size);
    // A name is passed on only with several inputs, so inputs[0] is read only when it exists. The
    // view points into the inventory, which outlives it.
    const Message_Context said{Several(inventory) ? std::u8string_view(inventory.inputs[0].name) : std::u8string_view(), {}};
    if (inventory.bit16_failure) text += " (" + Refused(inventory.bit16_failure, said) + ")";
    else if (inventory.bit16_binary) text += " (a raw binary has no 16-bit place)";
    else if (inventory.start_failure) text += " (the start addresses differ)";
    text += ", extended (-x) " + Size(inventory.extended_size);
    // A copy, so that the two modes' reasons differ only in the mode Describe is told of.
    Message_Context extended = said;
    extended.extended = true;
    if (inventory.extended_failure) text += " (" + Refused(inventory.extended_failure, extended) + ")";
    else if (inventory.conflict) text += " (the data conflict)";
    else if (inventory.start_failure) text += " (the start addresses differ)";
    return text + "\n";
}

std::string Digest(const char* name, const std::optional<Hex_Inventory::Digest>& digest) {
    if (!digest) return {};
    return std::string(name) + Format(": CRC-32 0x%08X, SHA-256 ", digest->crc32) + digest->sha256 + "\n";
}

// A failure takes the place of the whole list, even if stamps are present.
std::string Stamps(const Hex_Inventory& inventory) {
    if (inventory.stamp_failure) return "stamps: " + Describe(inventory.stamp_failure) + "\n";
    if (inventory.stamps.empty()) return {};
    std::string text = "stamps:\n";
    for (const auto& stamp : inventory.stamps) text += "  " + Describe_Stamp(stamp) + "\n";
    return text;
}

}  // namespace

std::string Info_Text(const Hex_Inventory& inventory) {
    bool any_hex = false;
    for (const auto count : inventory.records_by_type) any_hex = any_hex || count != 0;
    // Built ahead of its place in the text because the heading depends on it: an inventory with no
    // records of any kind still gets the heading, one with S-records alone does not.
    const std::string others = Other_Formats(inventory);
    // Only S-records or TI-TXT: no Intel HEX records to count.
    std::string text = any_hex || others.empty() ? "records by type:\n" : "";
    for (unsigned type = 0; type < inventory.records_by_type.size(); ++type) {
        const auto count = inventory.records_by_type[type];
        if (count == 0) continue;
        const auto name = Record_Type_Name(type);
        text += Format("  %02X %-26.*s %10llu\n", type, static_cast<int>(name.size()), name.data(), Wide(count));
    }

    text += others;

    text += inventory.regions.empty() ? "regions: none\n" : "regions:\n";
    // The range excludes its end: 0x100 to 0x110 spans 16 addresses, and with 12 of them filled
    // the line ends in "12 bytes of data in 16".
    for (const auto& region : inventory.regions)
        text += Format("  [0x%08llX, 0x%08llX)  ", Wide(region.span.start), Wide(region.span.end)) +
                Counted(region.bytes, "byte", "bytes") + " of data in " + Grouped(region.span.Size()) + "\n";

    text += inventory.start_addresses.empty() ? "start addresses: none\n" : "start addresses:\n";
    for (const auto& start : inventory.start_addresses) {
        text += "  " + Where(inventory, start.at) + Format(": %02X ", static_cast<unsigned>(start.type));
        // The value must be tested before it is read. For type 3 the upper half is CS and the
        // lower IP, so 0x12345678 prints as 0x1234:0x5678; type 5 prints it whole.
        if (!start.value)
            text += "without the four bytes of an address\n";
        else if (start.type == 3)
            text += Format("CS:IP 0x%04X:0x%04X\n", *start.value >> 16, *start.value & 0xFFFF);
        else
            text += Format("EIP 0x%08X\n", *start.value);
    }
    // Needs at least one input once start_failure is set, as inputs[0] is named whatever their
    // number.
    if (inventory.start_failure) text += "  " + Describe(inventory.start_failure, Message_Context{inventory.inputs[0].Shown_Name(), {}}) + "\n";
    for (const auto& decision : inventory.start_decisions)
        text += "  " + Describe_Start_Decision(decision, inventory.start_replaced) + "\n";

    text += Invalid_Lines(inventory);

    text += "records that cannot be read: " + Grouped(inventory.bad_records);
    text += inventory.bad_records == 0 ? "\n" : " (a conversion fails on the first; --skip-invalid passes over them)\n";
    for (const auto& bad : inventory.first_bad_records)
        text += "  " + Where(inventory, bad.at) + ": " + Describe_Record_Fault(bad.fault) + "\n";
    // bad_records is the full count and the list may be shorter, so the ellipsis stands for the
    // rest.
    if (inventory.bad_records > inventory.first_bad_records.size()) text += "  \u2026\n";

    text += Conflict(inventory);
    text += Image_Sizes(inventory);
    text += Digest("16-bit image", inventory.bit16_digest);
    text += Digest("extended image (-x)", inventory.extended_digest);
    text += Stamps(inventory);
    return text;
}
