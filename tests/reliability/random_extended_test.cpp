// Seeded random inputs through the command line's extended conversion,
// checked against the reference's byte-by-byte reading: bases of both
// types mixed and far apart, records out of order and overlapping, runs
// longer than the sparse image's 64 KiB pieces, hundreds of records
// scattered in random order; the image whole, cropped and filled, or one
// file a region.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "output/Output_Name.h"
#include "Random_Choices.h"
#include "Reference_Model.h"
#include "Reliability_Support.h"

namespace {

using namespace Reliability;
using Reference_Model::Bytes;

class Extended_Input_Maker : public Random_Choices {
public:
    using Random_Choices::Random_Choices;

    std::string Make() {
        placed_.clear();
        base_ = 0;
        end_ = 0;
        std::string text = Chance(10) ? Long_Run() + "\n" : "";
        scattered_ = Chance(15);
        if (scattered_) text += Scattered();
        const unsigned lines = 1 + Pick(20);
        for (unsigned n = 0; n < lines; ++n) text += Line() + (Chance(50) ? "\r\n" : "\n");
        if (Chance(80)) text += ":00000001FF\n";
        return text;
    }
    bool Was_Scattered() const { return scattered_; }

private:
    struct Placed {
        std::uint32_t base;
        unsigned address;
        Bytes data;
    };

    std::string Base() {
        // Far apart, next to each other, at the top, and the same address by either type.
        static constexpr std::array<unsigned, 7> kLinear{0x0000, 0x0001, 0x0002, 0x0800, 0x0801, 0x1FFF, 0xFFFF};
        static constexpr std::array<unsigned, 5> kSegment{0x0000, 0x1000, 0x2000, 0x8000, 0xFFFF};
        if (Chance(5)) return Record(0, 2 + 2 * Pick(2), Random_Bytes(Chance(50) ? 1 : 3));  // leaves the base
        const bool linear = Chance(60);
        const unsigned value = linear ? kLinear[Pick(kLinear.size())] : kSegment[Pick(kSegment.size())];
        base_ = linear ? value * 65536u : value * 16u;
        return Record(0, linear ? 4 : 2, {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
    }

    std::string Data(unsigned address, Bytes data) {
        end_ = address + static_cast<unsigned>(data.size());
        placed_.push_back({base_, address, data});
        return Record(address, 0, data);
    }

    // An earlier record's bytes again, in part, under its own base; one changed when conflicting.
    std::string Overlap(bool conflicting) {
        if (placed_.empty()) return Data(Pick(0x100), Random_Bytes(1 + Pick(8)));
        const auto earlier = placed_[Pick(static_cast<unsigned>(placed_.size()))];
        std::string base_line;
        if (earlier.base != base_) {
            // Reached through a type 04 record when it can be, else left alone.
            if (earlier.base % 65536 != 0) return Record(earlier.address, 0, {});
            base_ = earlier.base;
            const unsigned value = earlier.base >> 16;
            base_line = Record(0, 4, {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}) + "\n";
        }
        if (earlier.data.empty()) return base_line + Record(earlier.address, 0, {});
        unsigned from = 0;
        const Bytes part = Part_Of(earlier.data, conflicting, from);
        return base_line + Record(earlier.address + from, 0, part);
    }

    // Ascending 16-byte records from one 64 KiB segment on into the next:
    // more than one 64 KiB piece of the sparse image.
    std::string Long_Run() {
        static constexpr std::array<unsigned, 3> kFirst{0x0000, 0x0800, 0xFFFE};
        const unsigned value = kFirst[Pick(kFirst.size())];
        std::string text;
        for (unsigned segment = value; segment <= value + 1; ++segment) {
            base_ = segment * 65536u;
            text += Record(0, 4, {static_cast<std::uint8_t>(segment >> 8), static_cast<std::uint8_t>(segment)}) + "\n";
            const unsigned records = segment == value ? 4096 : 1 + Pick(4096);
            for (unsigned n = 0; n < records; ++n) text += Data(n * 16, Random_Bytes(16)) + "\n";
        }
        return text + Base();
    }

    // Records scattered over 1 MiB in random order, nearly each under a
    // type 04 record of its own, some repeated and now and then one with a
    // byte changed: enough of them that the record loop reads ahead and
    // hints where they go, as it does for records in random order.
    std::string Scattered() {
        struct Slot {
            unsigned slot;
            Bytes data;
        };
        std::vector<Slot> written;
        const unsigned records = 100 + Pick(400);
        const unsigned first = Pick(1u << 16);
        const unsigned changed = Chance(20) ? Pick(records) : records;
        std::string text;
        unsigned segment = ~0u;
        for (unsigned n = 0; n < records; ++n) {
            // 16-byte slots, each at most once but for the repeats: an odd step is a permutation.
            Slot next{(first + n * 40503u) & 0xFFFF, Random_Bytes(16)};
            if (!written.empty() && (Chance(10) || n == changed)) {
                next = written[Pick(static_cast<unsigned>(written.size()))];
                if (n == changed) next.data[Pick(16)] ^= static_cast<std::uint8_t>(1 + Pick(255));
            }
            written.push_back(next);
            if (next.slot >> 12 != segment || Chance(20)) {
                segment = next.slot >> 12;
                base_ = segment * 65536u;
                text += Record(0, 4, {0, static_cast<std::uint8_t>(segment)}) + "\n";
            }
            text += Data((next.slot & 0xFFF) * 16, next.data) + "\n";
        }
        return text;
    }

    std::string Line() {
        const unsigned kind = Pick(100);
        if (kind < 25) return Data(end_ + (Chance(30) ? Pick(64) : 0), Random_Bytes(Pick(33)));
        if (kind < 40) return Data(Pick(0x10000), Random_Bytes(Pick(40)));
        if (kind < 45) return Data(0xFF00 + Pick(256), Random_Bytes(Pick(256)));
        if (kind < 65) return Base();
        if (kind < 75) return Overlap(false);
        if (kind < 78) return Overlap(true);
        if (kind < 80) return Long_Run();
        if (kind < 83) return Record(Pick(0x10000), 3 + 2 * Pick(2), Random_Bytes(4));
        if (kind < 86) return Record(Pick(0x10000), 0, {});
        if (kind < 90) return ":0400000001020304F0";  // a wrong checksum
        return Chance(50) ? "junk" : "";
    }

    std::vector<Placed> placed_;
    std::uint32_t base_ = 0;
    unsigned end_ = 0;
    bool scattered_ = false;
};

constexpr std::uint64_t kSizeLimit = 1 << 20;

TEST(Random_Extended, InputsAgreeWithTheReference) {
    Temp_Folder folder;
    const auto input = folder.Name(u8"input.hex");
    const auto output = folder.Name(u8"image.bin");
    Extended_Input_Maker maker(20261224u);
    std::map<std::string, int> seen;

    for (int run = 0; run < 400; ++run) {
        Remove_Everything_In(folder.Path());
        const auto text = maker.Make();
        Write_Bytes(input, text);
        Conversion_Settings options;
        options.invalid_records = maker.Chance(50) ? Invalid_Records::skip : Invalid_Records::fail;
        const auto expected = Reference_Model::Model_Extended(text, options.invalid_records == Invalid_Records::skip);
        options.addressing = Image::Addressing::extended;
        options.size_limit = kSizeLimit;
        const bool split = maker.Chance(30);
        if (split) options = Split(output, options);
        if (maker.Chance(30)) options.fill = static_cast<std::uint8_t>(maker.Pick(256));
        if (!expected.bytes.empty() && maker.Chance(30)) {
            // Around the data's own ends, so that both crop and pad happen.
            const auto lowest = expected.bytes.begin()->first;
            const auto highest = expected.bytes.rbegin()->first + 1;
            if (maker.Chance(60)) options.start = lowest + maker.Pick(64) - std::min<std::uint64_t>(lowest, 32);
            if (maker.Chance(60)) options.end = std::min<std::uint64_t>(highest + maker.Pick(64), std::uint64_t{1} << 32);
            if (options.start && options.end && *options.end <= *options.start) options.end.reset();
        }
        const auto outcome = Convert(input, output, nullptr, options);

        SCOPED_TRACE("run " + std::to_string(run) + (split ? ", split" : ""));
        auto failure = expected.failure;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> regions;
        if (failure == Failure_Kind::none) {
            // The reference's regions of the data inside the stretch.
            Reference_Model::Expected_Extended inside = expected;
            std::erase_if(inside.bytes, [&](const auto& byte) {
                return (options.start && byte.first < *options.start) || (options.end && byte.first >= *options.end);
            });
            regions = inside.Regions();
            const auto [from, to] = expected.Stretch(options.start, options.end);
            const bool cropped = options.start || options.end;
            if (cropped && !expected.bytes.empty() && inside.bytes.empty()) failure = Failure_Kind::nothing_in_span;
            else
            if (!split && to - from > kSizeLimit) failure = Failure_Kind::image_too_large;
            for (const auto& region : regions)
                if (split && region.second - region.first > kSizeLimit) failure = Failure_Kind::image_too_large;
        }
        ASSERT_EQ(Failure_Name(outcome.report.failure.kind), std::string(Failure_Name(failure))) << text;
        EXPECT_EQ(outcome.report.failure.line, expected.line);
        EXPECT_EQ(outcome.report.failure.address, expected.address);
        if (failure != Failure_Kind::none) {
            // Nothing but the input is left.
            EXPECT_EQ(Snapshot(folder.Path()).size(), 1u);
        } else if (!split) {
            EXPECT_TRUE(Read_Bytes(output) == expected.Image(options.fill, options.start, options.end)) << text;
        } else {
            ASSERT_EQ(outcome.report.placed.size(), regions.size());
            EXPECT_EQ(Snapshot(folder.Path()).size(), 1 + regions.size());
            for (std::size_t i = 0; i < regions.size(); ++i) {
                const auto name = Region_Name_For(output, regions[i].first);
                EXPECT_EQ(outcome.report.placed[i], name);
                EXPECT_TRUE(Read_Bytes(name) == expected.Image(options.fill, regions[i].first, regions[i].second));
            }
        }
        if (::testing::Test::HasFailure()) break;
        ++seen[Failure_Name(failure)];
        if (split && regions.size() > 1) ++seen["several regions"];
        if (expected.bytes.size() > 0x10000) ++seen["over 64 KiB of data"];
        if (maker.Was_Scattered()) ++seen[std::string("scattered, ") + Failure_Name(failure)];
    }
    for (const auto& [what, count] : seen) std::printf("%s: %d\n", what.c_str(), count);
    EXPECT_GT(seen["none"], 120);
    EXPECT_GT(seen["conflicting_data"], 20);
    EXPECT_GT(seen["image_too_large"], 20);
    EXPECT_GT(seen["several regions"], 20);
    EXPECT_GT(seen["over 64 KiB of data"], 10);
    EXPECT_GT(seen["scattered, none"], 10);
    EXPECT_GT(seen["scattered, conflicting_data"], 3);
    EXPECT_GT(seen["invalid_record"], 20);
}

}  // namespace
