#include "Reliability_Support.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "Conversion.h"
#include "File_Support.h"

namespace Reliability {

void Write_Bytes(const std::u8string& name, std::string_view bytes) {
    std::ofstream out(File_Support::Path_Of(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> Read_Bytes(const std::u8string& name) {
    const auto path = File_Support::Path_Of(name);
    if (!File_Support::Is_Regular_File(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::u8string> Backups_In(const std::filesystem::path& folder) {
    std::vector<std::u8string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        auto name = entry.path().filename().u8string();
        if (name.size() >= 4 && name.ends_with(u8".BAK")) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Records(unsigned count, unsigned size) {
    std::string text;
    std::vector<std::uint8_t> data(size);
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned j = 0; j < size; ++j) data[j] = static_cast<std::uint8_t>(i * 7 + j);
        text += Record((i * size) & 0xFFFFu, 0, data) + "\n";
    }
    return text + Record(0, 1, {}) + "\n";
}

void Remove_Everything_In(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
}

namespace {
class No_Events final : public Event_Pump {
public:
    void Let_Pending_Events_Run() override {}
};
}  // namespace

Outcome Convert(const std::u8string& hex_name, std::u8string bin_name, Event_Pump* events,
                const Convert_Options& options) {
    Quiet_Indicator indicator;
    No_Events none;
    Outcome outcome;
    outcome.result =
        Tarvoss_Convert(hex_name, bin_name, indicator, events ? *events : none, &outcome.report, options);
    return outcome;
}

}  // namespace Reliability
