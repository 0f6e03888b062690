#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "Fake_Progress.h"
#include "Lookahead.h"
#include "Random_Choices.h"
#include "Record_Line.h"
#include "Record_Loop.h"
#include "Record_Sink.h"
#include "Temp_Folder.h"

namespace {

// Wants hints throughout, and notes each with how many data records had
// come when it was given.
class Hint_Recorder final : public Record_Sink {
public:
    struct Hint {
        std::uint64_t address;
        std::size_t after;
    };

    bool Data(std::uint64_t, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t>,
              Conversion_Failure&) override {
        arrived.push_back(std::uint64_t{base} + address);
        return true;
    }
    Hints Hints_Wanted() override { return Hints::wanted; }
    void Expect(std::span<const std::uint64_t> addresses) override {
        for (const std::uint64_t address : addresses) hints.push_back({address, arrived.size()});
    }

    std::vector<std::uint64_t> arrived;
    std::vector<Hint> hints;
};

// Records of 16 bytes at distinct addresses over 16 MiB in random order,
// most under a base of their own (type 04, or type 02 below 1 MiB), some
// sharing the one before's, lines ending in CR LF or LF, now and then a
// line that is no record: well over one read of the line reader.
std::string Shuffled_Records(unsigned count) {
    Random_Choices random(19);
    std::vector<std::uint32_t> slots(std::size_t{16} << 20 >> 4);
    std::iota(slots.begin(), slots.end(), 0u);
    for (std::size_t i = 0; i < count; ++i) std::swap(slots[i], slots[i + random.Pick(static_cast<unsigned>(slots.size() - i))]);
    std::string text;
    std::uint32_t segment = ~0u;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string end = random.Chance(50) ? "\r\n" : "\n";
        const std::uint32_t address = slots[i] * 16;
        if (address >> 16 != segment || random.Chance(80)) {
            segment = address >> 16;
            if (segment < 16 && random.Chance(50))
                text += Record(0, 2, {static_cast<std::uint8_t>(segment << 4), 0}) + end;
            else
                text += Record(0, 4, {static_cast<std::uint8_t>(segment >> 8), static_cast<std::uint8_t>(segment)}) + end;
        }
        if (random.Chance(1)) text += "no record here" + end;
        text += Record(address & 0xFFFF, 0, random.Random_Bytes(16)) + end;
    }
    return text + Record(0, 1, {}) + "\n";
}

// Every hint names a record still to come, and nearly every record is
// hinted at least a few records before it comes: across the reader's
// refills, under either base type and either line end.
TEST(Lookahead, HintsNameTheRecordsThatFollow) {
    constexpr unsigned kCount = 4000;
    const Temp_Folder folder;
    const std::u8string name = folder.Write(u8"shuffled.hex", Shuffled_Records(kCount));
    File_Support::File input;
    File_Support::Input_Kind kind;
    ASSERT_FALSE(Open_Input(name, false, input, kind));
    Hint_Recorder sink;
    Quiet_Progress progress;
    Line_Counts counts;
    ASSERT_FALSE(Read_Records(input.get(), kind, sink, progress, progress, counts));
    ASSERT_EQ(sink.arrived.size(), kCount);

    std::vector<bool> hinted_early(kCount);
    for (const auto& hint : sink.hints) {
        const auto from = sink.arrived.begin() + static_cast<std::ptrdiff_t>(hint.after);
        const auto to = sink.arrived.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(hint.after + Lookahead::kFarthestRecords, kCount));
        const auto found = std::find(from, to, hint.address);
        ASSERT_TRUE(found != to) << "a hint for 0x" << std::hex << hint.address << " after " << std::dec << hint.after
                             << " records names none of the next " << Lookahead::kFarthestRecords;
        const auto at = static_cast<std::size_t>(found - sink.arrived.begin());
        if (at >= hint.after + 4) hinted_early[at] = true;
    }
    EXPECT_GE(std::count(hinted_early.begin(), hinted_early.end(), true), kCount * 9 / 10);
}

}  // namespace
