#include "Info_Json.h"

#include <cstdio>

#include "Messages.h"

#include <nlohmann/json.hpp>

namespace {

nlohmann::json Size(std::optional<std::uint64_t> size) { return size ? nlohmann::json(*size) : nlohmann::json(); }

}  // namespace

std::string Info_Json(const Hex_Inventory& inventory) {
    nlohmann::ordered_json info;
    auto& types = info["records_by_type"] = nlohmann::ordered_json::object();
    for (unsigned type = 0; type < inventory.records_by_type.size(); ++type) {
        char key[3];
        std::snprintf(key, sizeof key, "%02X", type);
        if (inventory.records_by_type[type] != 0) types[key] = inventory.records_by_type[type];
    }
    auto& regions = info["regions"] = nlohmann::ordered_json::array();
    for (const auto& region : inventory.regions)
        regions.push_back({{"start", region.span.start}, {"end", region.span.end}, {"bytes", region.bytes}});
    auto& starts = info["start_addresses"] = nlohmann::ordered_json::array();
    for (const auto& start : inventory.start_addresses)
        starts.push_back({{"type", start.type}, {"value", start.value ? nlohmann::json(*start.value) : nlohmann::json()}});
    info["invalid_lines"] = {{"count", inventory.invalid_lines}, {"first", inventory.first_invalid_lines}};
    auto& bad = info["bad_records"] = {{"count", inventory.bad_records}, {"first", nlohmann::ordered_json::array()}};
    for (const auto& record : inventory.first_bad_records)
        bad["first"].push_back({{"line", record.line}, {"reason", Describe_Record_Fault(record.fault)}});
    info["conflict"] = inventory.conflict ? nlohmann::ordered_json{{"line", inventory.conflict->line},
                                                                   {"address", inventory.conflict->address}}
                                          : nlohmann::ordered_json();
    info["image_size"] = {{"bit16", Size(inventory.bit16_size)}, {"extended", Size(inventory.extended_size)}};
    return info.dump(2) + "\n";
}
