// --compare's walk over both sides against a model made byte by byte:
// random sides over block and 64 KiB edges, the second a copy of the first
// with stretches taken away, added and changed, each in files of its own
// record order; every stretch listed, with its kind, span and first bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Fake_Progress.h"
#include "Record_Line.h"
#include "Temp_Folder.h"
#include "inspect/Comparison.h"

namespace {

using Side = std::map<std::uint64_t, std::uint8_t>;
using Stretch = Comparison_Result::Stretch;

// Records of at most 16 bytes where the side has data, each after the type
// 04 record of its base, in a shuffled order.
std::string Hex_Of(const Side& side, std::mt19937& random) {
    std::vector<std::string> records;
    for (auto it = side.begin(); it != side.end();) {
        const std::uint64_t start = it->first;
        std::vector<std::uint8_t> data;
        // A record ends at a gap, at 16 bytes, or where the low 16 bits of the address wrap, since
        // its own address field holds no more than those. Data running on from 0x0800FFF8 gives 8
        // bytes here; the byte at 0x08010000 has low half 0, below 0xFFF8, and opens the next
        // record under a new base.
        while (it != side.end() && it->first == start + data.size() && data.size() < 16 &&
               (it->first & 0xFFFF) >= (start & 0xFFFF))
            data.push_back((it++)->second);
        const auto base = static_cast<std::uint8_t>(start >> 16), upper = static_cast<std::uint8_t>(start >> 24);
        // Both lines go into one string, so the shuffle cannot part a data record from the base it
        // depends on.
        records.push_back(Record(0, 4, {upper, base}) + "\r\n" + Record(start & 0xFFFF, 0, data) + "\r\n");
    }
    std::shuffle(records.begin(), records.end(), random);
    std::string text;
    for (const auto& record : records) text += record;
    // Added after the shuffle, because the end record has to stay last.
    return text + ":00000001FF\r\n";
}

// The stretches as the model finds them: address after address over both sides.
std::vector<Stretch> Model(const Side& first, const Side& second) {
    std::vector<std::uint64_t> addresses;
    for (const auto& [address, byte] : first) addresses.push_back(address);
    for (const auto& [address, byte] : second) addresses.push_back(address);
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    std::vector<Stretch> stretches;
    for (const std::uint64_t address : addresses) {
        const auto a = first.find(address), b = second.find(address);
        Stretch::Kind kind;
        if (a != first.end() && b != second.end()) {
            // Equal bytes leave a hole in the addresses, which closes the open stretch:
            // differences at 0x100 and 0x102 around an equal 0x101 become two stretches, not one.
            if (a->second == b->second) continue;
            kind = Stretch::Kind::differ;
        } else {
            kind = a != first.end() ? Stretch::Kind::only_first : Stretch::Kind::only_second;
        }
        if (stretches.empty() || stretches.back().kind != kind || stretches.back().span.end != address)
            stretches.push_back({kind, {address, address}, {}, {}});
        Stretch& open = stretches.back();
        // The span opened empty at this address, so its end is always one past the last byte
        // taken, which is what the test for a following address compares with.
        ++open.span.end;
        // Only differing stretches carry bytes, the first 8 pairs at most; this is also the one
        // kind for which both iterators are sure to point at an entry.
        if (kind == Stretch::Kind::differ && open.first.size() < 8) {
            open.first.push_back(a->second);
            open.second.push_back(b->second);
        }
    }
    return stretches;
}

// Compare_Files on the two sides, checked against the model.
void Check_Against_Model(const Side& first, const Side& second, std::mt19937& random, const std::string& what) {
    Temp_Folder folder;
    Conversion_Settings settings;
    settings.inputs.resize(2);
    settings.inputs[0].name = folder.Write(u8"a.hex", Hex_Of(first, random));
    settings.inputs[1].name = folder.Write(u8"b.hex", Hex_Of(second, random));
    std::vector<Stretch> listed;
    Quiet_Progress progress;
    const auto result = Compare_Files(
        settings, {}, ~std::uint64_t{0}, [&listed](const Stretch& stretch) { listed.push_back(stretch); }, progress,
        progress);
    ASSERT_FALSE(result.failure) << what;

    const auto expected = Model(first, second);
    // Has to stop here on a mismatch, as the loop below indexes both lists by the same number.
    ASSERT_EQ(listed.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listed[i].kind, expected[i].kind) << what << ", stretch " << i;
        EXPECT_EQ(listed[i].span, expected[i].span) << what << ", stretch " << i;
        EXPECT_EQ(listed[i].first, expected[i].first) << what << ", stretch " << i;
        EXPECT_EQ(listed[i].second, expected[i].second) << what << ", stretch " << i;
    }
    // Counts the addresses that hold data on both sides, whether the bytes agree or not.
    std::uint64_t both = 0;
    for (const auto& [address, byte] : first) both += second.count(address);
    EXPECT_EQ(result.compared_bytes, both) << what;
    EXPECT_EQ(result.Stretches(), expected.size()) << what;
}

}  // namespace

// Where the two sides' stretches begin and end against each other, a byte apart.
TEST(Comparison, StretchesThatOverlapByAByte) {
    struct Case {
        const char* what;
        std::vector<Image_Span> first, second;
    };
    // Ends are exclusive: {0x100, 0x180} and {0x181, 0x200} leave a hole of the single byte 0x180.
    const Case cases[] = {
        {"the second one byte longer", {{0x100, 0x200}}, {{0x100, 0x201}}},
        {"the second one byte shorter", {{0x100, 0x200}}, {{0x100, 0x1FF}}},
        {"the second starting a byte before", {{0x100, 0x200}}, {{0xFF, 0x200}}},
        {"one of the second over two of the first", {{0x100, 0x180}, {0x181, 0x200}}, {{0x100, 0x200}}},
        {"one of the first over two of the second", {{0x100, 0x200}}, {{0x100, 0x17F}, {0x181, 0x200}}},
        {"interleaved", {{0x100, 0x110}, {0x120, 0x130}}, {{0x108, 0x118}, {0x12F, 0x140}}},
        {"apart", {{0x100, 0x110}}, {{0x300, 0x310}}},
    };
    std::mt19937 random(7);
    for (const auto& c : cases) {
        Side first, second;
        // The offset puts 0x100 at 0x08010000, exactly on a 64 KiB edge, so a span starting at
        // 0xFF has its first byte just below that edge.
        for (const auto& span : c.first)
            for (auto a = span.start; a < span.end; ++a) first[0x0800FF00 + a] = static_cast<std::uint8_t>(a);
        // Same value as the first side except at multiples of 7, where the complement is sure to
        // differ. At 0x103, which is 259 or 7 times 37, the first side holds 0x03 and this one
        // 0xFC, so shared spans also contain one-byte differences.
        for (const auto& span : c.second)
            for (auto a = span.start; a < span.end; ++a) second[0x0800FF00 + a] = static_cast<std::uint8_t>(a % 7 ? a : ~a);
        Check_Against_Model(first, second, random, c.what);
        // The swap turns data only in the first into data only in the second, so both directions
        // are covered by the same spans.
        Check_Against_Model(second, first, random, std::string(c.what) + ", sides swapped");
    }
}

TEST(Comparison, EveryStretchAsAByteByByteModelFindsIt) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        const auto draw = [&random](std::uint64_t below) { return static_cast<std::uint64_t>(random() % below); };
        // Runs of data from below a 64 KiB edge to past it, crossing 256-byte blocks.
        Side first;
        for (int run = 0; run < 12; ++run) {
            // Starts range from 0x0800F000 to 0x08010FFF and sizes from 1 to 700; runs may
            // overlap, the later one overwriting the earlier.
            const std::uint64_t start = 0x0800F000 + draw(0x2000), size = 1 + draw(700);
            for (std::uint64_t i = 0; i < size; ++i) first[start + i] = static_cast<std::uint8_t>(random());
        }
        Side second = first;
        for (int edit = 0; edit < 8; ++edit) {
            // Edits can start 256 bytes below the lowest run and also past the highest start, so
            // some fall where the first side has no data.
            const std::uint64_t start = 0x0800EF00 + draw(0x2200), size = 1 + draw(300);
            for (std::uint64_t i = 0; i < size; ++i) {
                // Edits 0, 3 and 6 remove, 1, 4 and 7 write random bytes, adding those that were
                // absent, and 2 and 5 alter existing ones.
                switch (edit % 3) {
                    case 0: second.erase(start + i); break;
                    case 1: second[start + i] = static_cast<std::uint8_t>(random()); break;
                    default:
                        // The mask is 1 to 255, never 0, so this edit changes each byte it meets.
                        // The count check matters because indexing a map inserts a missing key,
                        // which would add data instead of changing it.
                        if (second.count(start + i)) second[start + i] ^= static_cast<std::uint8_t>(1 + draw(255));
                }
            }
        }
        // Every fifth seed makes the edited copy the first side, so additions and removals are met
        // from the other side too.
        if (seed % 5 == 0) std::swap(first, second);
        Check_Against_Model(first, second, random, "seed " + std::to_string(seed));
    }
}
