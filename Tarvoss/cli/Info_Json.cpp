#include "Info_Json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "os/Console.h"
#include "Messages.h"
#include "text/Text_Support.h"

#include <nlohmann/json.hpp>

namespace {

nlohmann::json Size(std::optional<std::uint64_t> size) { return size ? nlohmann::json(*size) : nlohmann::json(); }

// Text of a length known when compiled: a few fixed-size moves, not a loop.
template <std::size_t N>
void Put(char*& p, const char (&text)[N]) {
    std::memcpy(p, text, N - 1);
    p += N - 1;
}

// Every four digits 0000 to 9999, for numbers written four digits a step.
constexpr auto kQuads = [] {
    std::array<char, 4 * 10000> quads{};
    for (std::size_t n = 0; n < 10000; ++n)
        for (std::size_t k = 0, left = n; k < 4; ++k, left /= 10) quads[4 * n + 3 - k] = static_cast<char>('0' + left % 10);
    return quads;
}();

// The decimal digits of value, found by length first and then written
// from the end four at a time from a table (most regions' addresses have
// seven to ten).
void Decimal(char*& p, std::uint64_t value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    static constexpr auto kTens = [] {
        std::array<std::uint64_t, 20> tens{};
        std::uint64_t ten = 1;
        for (auto& power : tens) {
            power = ten;
            ten *= 10;  // wraps after the last, unused
        }
        return tens;
    }();
    // The length from the bit width (1233 / 4096 is just over log10 2):
    // the guess, or one more where the value reaches that power of ten.
    const std::uint64_t nonzero = value | 1;
    const auto guess = static_cast<std::size_t>((std::bit_width(nonzero) * 1233) >> 12);
    const std::size_t length = guess + (nonzero < kTens[guess] ? 0 : 1);
    char* at = p + length;
    p = at;
    while (value >= 10000) {
        at -= 4;
        std::memcpy(at, kQuads.data() + 4 * (value % 10000), 4);
        value /= 10000;
    }
    if (value >= 100) {
        at -= 2;
        std::memcpy(at, kPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) std::memcpy(at - 2, kPairs + 2 * value, 2);
    else at[-1] = static_cast<char>('0' + value);
}

// The regions, laid out as dump(2) would lay them out, straight onto the
// stream: there may be hundreds of thousands.
void Write_Regions(const std::vector<Image_Region>& regions, std::FILE* out) {
    Console::Write(out, "[\n");
    // Many regions a write: one write a region cost more than its digits.
    char text[64 * 1024];
    constexpr std::size_t kLongest = 160;
    char* p = text;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        Put(p, "    {\n      \"start\": ");
        Decimal(p, regions[i].span.start);
        Put(p, ",\n      \"end\": ");
        Decimal(p, regions[i].span.end);
        Put(p, ",\n      \"bytes\": ");
        Decimal(p, regions[i].bytes);
        if (i + 1 < regions.size()) Put(p, "\n    },\n");
        else Put(p, "\n    }\n");
        if (static_cast<std::size_t>(text + sizeof text - p) < kLongest) {
            Console::Write(out, std::string_view(text, static_cast<std::size_t>(p - text)));
            p = text;
        }
    }
    Console::Write(out, std::string_view(text, static_cast<std::size_t>(p - text)));
    Console::Write(out, "  ]");
}

std::string Name(const Conversion_Settings::Input& input) {
    return std::string(Text_Support::As_Chars(input.name));
}

// Where a line is: its input's name beside its number (0 for a binary).
nlohmann::ordered_json At(const Hex_Inventory& inventory, Hex_Inventory::Line at) {
    return {{"input", Name(inventory.inputs[at.input])}, {"line", at.line}};
}

// Each image's CRC-32 and SHA-256, and the stamps as they would be.
void Add_Digests_And_Stamps(const Hex_Inventory& inventory, nlohmann::ordered_json& info) {
    const auto digest = [](const std::optional<Hex_Inventory::Digest>& of) {
        return of ? nlohmann::ordered_json{{"crc32", of->crc32}, {"sha256", of->sha256}} : nlohmann::ordered_json();
    };
    info["digests"] = {{"bit16", digest(inventory.bit16_digest)}, {"extended", digest(inventory.extended_digest)}};
    auto& stamps = info["stamps"] = nlohmann::ordered_json::array();
    for (const auto& stamp : inventory.stamps) {
        nlohmann::ordered_json entry{{"kind", stamp.label}, {"address", stamp.address}};
        if (stamp.value) entry["value"] = *stamp.value;
        else entry["text"] = std::string(stamp.bytes.begin(), stamp.bytes.end());
        stamps.push_back(entry);
    }
    info["stamp_failure"] = inventory.stamp_failure ? nlohmann::ordered_json(Describe(inventory.stamp_failure))
                                                    : nlohmann::ordered_json();
}

}  // namespace

void Info_Json(const Hex_Inventory& inventory, std::FILE* out) {
    nlohmann::ordered_json info;
    auto& inputs = info["inputs"] = nlohmann::ordered_json::array();
    for (const auto& input : inventory.inputs) inputs.push_back(Name(input));
    auto& types = info["records_by_type"] = nlohmann::ordered_json::object();
    for (unsigned type = 0; type < inventory.records_by_type.size(); ++type) {
        char key[3];
        std::snprintf(key, sizeof key, "%02X", type);
        if (inventory.records_by_type[type] != 0) types[key] = inventory.records_by_type[type];
    }
    // Only where an input is no Intel HEX file: what those hold, in their own terms.
    if (std::any_of(inventory.formats.begin(), inventory.formats.end(),
                    [](Input_Format format) { return format != Input_Format::ihex; })) {
        auto& formats = info["formats"] = nlohmann::ordered_json::array();
        for (const auto format : inventory.formats)
            formats.push_back(format == Input_Format::srec ? "srec" : format == Input_Format::titxt ? "titxt" : "ihex");
        auto& srecords = info["srecords_by_type"] = nlohmann::ordered_json::object();
        for (unsigned type = 0; type < inventory.srecords_by_type.size(); ++type)
            if (inventory.srecords_by_type[type] != 0) srecords["S" + std::to_string(type)] = inventory.srecords_by_type[type];
        auto& headers = info["headers"] = nlohmann::ordered_json::array();
        for (const auto& header : inventory.headers) {
            auto entry = At(inventory, header.at);
            entry["bytes"] = std::vector<std::uint8_t>(header.text.begin(), header.text.end());
            headers.push_back(entry);
        }
        info["titxt_lines"] = {{"address", inventory.titxt_lines[0]}, {"data", inventory.titxt_lines[1]},
                               {"end", inventory.titxt_lines[2]}};
    }
    info["regions"] = nlohmann::ordered_json::array();  // written in its place below
    auto& starts = info["start_addresses"] = nlohmann::ordered_json::array();
    for (const auto& start : inventory.start_addresses) {
        auto entry = At(inventory, start.at);
        entry["type"] = start.type;
        entry["value"] = start.value ? nlohmann::json(*start.value) : nlohmann::json();
        starts.push_back(entry);
    }
    info["start_conflict"] = inventory.start_failure ? nlohmann::ordered_json(Describe(inventory.start_failure, Message_Context{inventory.inputs[0].Shown_Name(), {}}))
                                                     : nlohmann::ordered_json();
    // "first" as line numbers, as one input's always were; "first_at" names their inputs.
    auto& invalid = info["invalid_lines"] = {{"count", inventory.invalid_lines},
                                             {"first", nlohmann::ordered_json::array()},
                                             {"first_at", nlohmann::ordered_json::array()}};
    for (const auto& line : inventory.first_invalid_lines) {
        invalid["first"].push_back(line.line);
        invalid["first_at"].push_back(At(inventory, line));
    }
    auto& bad = info["bad_records"] = {{"count", inventory.bad_records}, {"first", nlohmann::ordered_json::array()}};
    for (const auto& record : inventory.first_bad_records) {
        auto entry = At(inventory, record.at);
        entry["reason"] = Describe_Record_Fault(record.fault);
        bad["first"].push_back(entry);
    }
    auto& conflict = info["conflict"] = nlohmann::ordered_json();
    if (inventory.conflict) {
        conflict = At(inventory, inventory.conflict->at);
        conflict["address"] = inventory.conflict->address;
        conflict["earlier"] = inventory.conflict->earlier ? At(inventory, *inventory.conflict->earlier)
                                                          : nlohmann::ordered_json();
    }
    info["image_size"] = {{"bit16", Size(inventory.bit16_size)}, {"extended", Size(inventory.extended_size)}};
    // Why a mode writes no image; null where it would write one (or, -x, where the data conflict).
    const auto refused = [](const Conversion_Failure& failure, bool extended) {
        Message_Context said;
        said.extended = extended;
        return failure ? nlohmann::ordered_json(failure.kind == Failure_Kind::image_too_large
                                                    ? std::string("larger than --max-size allows")
                                                    : Describe(failure, said))
                       : nlohmann::ordered_json();
    };
    info["image_failure"] = {{"bit16", refused(inventory.bit16_failure, false)},
                             {"extended", refused(inventory.extended_failure, true)}};
    Add_Digests_And_Stamps(inventory, info);
    // Names and texts from the command line need not be UTF-8: such bytes become U+FFFD, not an exception.
    const std::string text = info.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    constexpr std::string_view kRegions = "\"regions\": [";
    const std::size_t at = text.find(kRegions) + kRegions.size() - 1;
    if (inventory.regions.empty()) {
        Console::Write(out, text);
        return;
    }
    Console::Write(out, std::string_view(text).substr(0, at));
    Write_Regions(inventory.regions, out);
    Console::Write(out, std::string_view(text).substr(at + 2));  // past the empty []
}
