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

namespace {
class No_Events final : public Event_Pump {
public:
    void Let_Pending_Events_Run() override {}
};
}  // namespace

Outcome Convert(const std::u8string& hex_name, std::u8string bin_name, Event_Pump* events) {
    Quiet_Indicator indicator;
    No_Events none;
    Outcome outcome;
    outcome.result = Tarvoss_Convert(hex_name, bin_name, indicator, events ? *events : none, &outcome.report);
    return outcome;
}

const char* Failure_Name(Convert_Failure failure) {
    switch (failure) {
        case Convert_Failure::none: return "none";
        case Convert_Failure::input_unreadable: return "input_unreadable";
        case Convert_Failure::same_file: return "same_file";
        case Convert_Failure::backup_failed: return "backup_failed";
        case Convert_Failure::backup_names_taken: return "backup_names_taken";
        case Convert_Failure::output_unwritable: return "output_unwritable";
        case Convert_Failure::read_failed: return "read_failed";
        case Convert_Failure::input_changed: return "input_changed";
        case Convert_Failure::library_unavailable: return "library_unavailable";
        case Convert_Failure::conflicting_data: return "conflicting_data";
        case Convert_Failure::write_failed: return "write_failed";
        case Convert_Failure::sync_failed: return "sync_failed";
        case Convert_Failure::empty_input: return "empty_input";
        case Convert_Failure::out_of_memory: return "out_of_memory";
        case Convert_Failure::internal_error: return "internal_error";
    }
    return "?";
}

}  // namespace Reliability
