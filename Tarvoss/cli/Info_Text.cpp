#include "Info_Text.h"

#include <cstdio>
#include <string_view>

#include "Messages.h"

namespace {

std::string Format(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

unsigned long long Wide(std::uint64_t value) { return value; }

std::string Size(std::optional<std::uint64_t> size) {
    return size ? Format("%llu bytes", Wide(*size)) : std::string("none");
}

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

}  // namespace

std::string Info_Text(const Hex_Inventory& inventory) {
    std::string text = "records by type:\n";
    for (unsigned type = 0; type < inventory.records_by_type.size(); ++type) {
        const auto count = inventory.records_by_type[type];
        if (count == 0) continue;
        const auto name = Record_Type_Name(type);
        text += Format("  %02X %-26.*s %10llu\n", type, static_cast<int>(name.size()), name.data(), Wide(count));
    }

    text += inventory.regions.empty() ? "regions: none\n" : "regions:\n";
    for (const auto& region : inventory.regions)
        text += Format("  [0x%08llX, 0x%08llX)  %llu bytes of data in %llu\n", Wide(region.span.start),
                       Wide(region.span.end), Wide(region.bytes), Wide(region.span.Size()));

    text += inventory.start_addresses.empty() ? "start addresses: none\n" : "start addresses:\n";
    for (const auto& start : inventory.start_addresses) {
        text += Format("  line %llu: %02X ", Wide(start.line), static_cast<unsigned>(start.type));
        if (!start.value)
            text += "without the four bytes of an address\n";
        else if (start.type == 3)
            text += Format("CS:IP 0x%04X:0x%04X\n", *start.value >> 16, *start.value & 0xFFFF);
        else
            text += Format("EIP 0x%08X\n", *start.value);
    }

    text += Format("invalid lines: %llu", Wide(inventory.invalid_lines));
    for (std::size_t i = 0; i < inventory.first_invalid_lines.size(); ++i)
        text += Format("%s%llu", i ? ", " : " (lines ", Wide(inventory.first_invalid_lines[i]));
    if (inventory.invalid_lines > inventory.first_invalid_lines.size()) text += ", \u2026";
    text += inventory.first_invalid_lines.empty() ? "\n" : ")\n";

    text += Format("records that cannot be read: %llu", Wide(inventory.bad_records));
    text += inventory.bad_records == 0 ? "\n" : " (a conversion fails on the first; --skip-invalid passes over them)\n";
    for (const auto& bad : inventory.first_bad_records)
        text += Format("  line %llu: ", Wide(bad.line)) + Describe_Record_Fault(bad.fault) + "\n";
    if (inventory.bad_records > inventory.first_bad_records.size()) text += "  \u2026\n";

    text += inventory.conflict ? Format("conflict: line %llu, at 0x%08llX\n", Wide(inventory.conflict->line),
                                        Wide(inventory.conflict->address))
                               : std::string("conflict: none\n");

    text += "image size: 16-bit " + Size(inventory.bit16_size);
    if (!inventory.bit16_size) text += " (" + Describe(inventory.bit16_failure) + ")";
    text += ", extended (-x) " + Size(inventory.extended_size) + "\n";
    return text;
}
