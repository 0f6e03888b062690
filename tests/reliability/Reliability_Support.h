// What the fault and model suites share beyond test_support: whole-file
// reads and writes, backups, and an indicator that ignores its values.
#ifndef TARVOSS_TESTS_RELIABILITY_SUPPORT_H
#define TARVOSS_TESTS_RELIABILITY_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Conversion.h"
#include "Convert_Report.h"
#include "First_Backup.h"
#include "Record_Line.h"
#include "Temp_Folder.h"
#include "Event_Pump.h"
#include "Progress_Indicator.h"

namespace Reliability {

void Write_Bytes(const std::u8string& name, std::string_view bytes);
// Nothing when the file cannot be read.
std::optional<std::string> Read_Bytes(const std::u8string& name);

// Empties a folder, keeping the folder itself.
void Remove_Everything_In(const std::filesystem::path& folder);

// Names in the folder ending in ".BAK", sorted.
std::vector<std::u8string> Backups_In(const std::filesystem::path& folder);

class Quiet_Indicator final : public Progress_Indicator {
public:
    void Set_Enabled(bool) override {}
    void Set_Value(float) override {}
    void Set_Visible(bool) override {}
};

// Runs an action before the given input line is read (1-based), and
// counts the lines read when given somewhere to count them.
class Scripted_Events final : public Event_Pump {
public:
    Scripted_Events(std::uint64_t at_line, std::function<void()> action, std::size_t* lines_read = nullptr)
        : at_line_(at_line), action_(std::move(action)), lines_read_(lines_read) {}
    void Let_Pending_Events_Run() override {
        if (lines_read_) ++*lines_read_;
        if (++calls_ == at_line_ && action_) action_();
    }

private:
    std::uint64_t at_line_ = 0;
    std::function<void()> action_;
    std::size_t* lines_read_ = nullptr;
    std::uint64_t calls_ = 0;
};

struct Outcome {
    bool result = false;
    Convert_Report report;
};

// count records of size bytes each from address 0 on (wrapping at 64 KiB),
// then the end-of-file record; 76 characters a line for size 32.
std::string Records(unsigned count, unsigned size);

// Tarvoss_Convert with a quiet indicator.
Outcome Convert(const std::u8string& hex_name, std::u8string bin_name, Event_Pump* events = nullptr,
                const Convert_Options& options = {});

}  // namespace Reliability

#endif
