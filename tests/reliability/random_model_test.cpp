// A thousand seeded random inputs through the conversion, each checked
// against a reference written here from the record rules alone: the
// image's bytes on success, the reason and its line on failure, and an
// earlier image kept under its backup name either way.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "output/Backup_Name.h"
#include "Random_Choices.h"
#include "Reference_Model.h"
#include "Reliability_Support.h"

namespace {

using namespace Reliability;
using Reference_Model::Bytes;
using Reference_Model::Model;
using Reference_Model::Model_Record;

// ---- Random inputs ------------------------------------------------------

class Input_Maker : public Random_Choices {
public:
    using Random_Choices::Random_Choices;

    // Clears what the last input left, so overlaps refer only to records of this text. The random
    // sequence runs on from input to input: one draw more or less here changes all that follow,
    // and the counts checked at the end with them.
    std::string Make() {
        placed_.clear();
        end_ = 0;
        if (Chance(3)) return Not_Hex();
        std::string text = Chance(5) ? "\xEF\xBB\xBF" : "";
        // May be zero, which gives an empty input or a byte order mark alone.
        const unsigned lines = Pick(14);
        for (unsigned n = 0; n < lines; ++n) {
            text += Decorated(Line());
            const bool last = n + 1 == lines;
            if (!last || Chance(50)) text += kLineEnds[Pick(3)];
            // A second line end mostly makes an empty line, but "\n" after "\r" joins into one CR
            // LF, and after an unended last line it is the only one.
            if (Chance(3)) text += kLineEnds[Pick(3)];
        }
        return text;
    }

private:
    static constexpr std::array<const char*, 3> kLineEnds{"\n", "\r", "\r\n"};

    // Something else under a .hex name: random bytes, or Motorola S-records.
    std::string Not_Hex() {
        // At least one byte, so this never stands in for the empty input. The bytes may hold
        // zeros, hence a string built from a range and not from a pointer.
        if (Chance(50)) {
            const auto bytes = Random_Bytes(1 + Pick(64));
            return std::string(bytes.begin(), bytes.end());
        }
        return "S00F000068656C6C6F202020202000003C\nS11F00007C0802A6900100049421FFF07C6C1B787C8C23783C6000003863000026\n";
    }

    // Mostly the base 0, sometimes 0x10000, which either type can set.
    std::string Extended_Address() {
        // The order counts: the first two entries set base 0, the last two 0x10000, as type 4
        // gives 0x0001 * 65536 and type 2 gives 0x1000 * 16.
        static const std::array<std::pair<unsigned, Bytes>, 4> kBases{
            {{4, {0x00, 0x00}}, {2, {0x00, 0x00}}, {4, {0x00, 0x01}}, {2, {0x10, 0x00}}}};
        const auto& [type, value] = kBases[Chance(60) ? Pick(2) : 2 + Pick(2)];
        return Record(Pick(0x10000), type, value);
    }

    std::string Data(unsigned address, Bytes data) {
        // The highest end so far, not the latest: after 16 bytes at 0x40, a record of 4 bytes at
        // 0x10 leaves end_ at 0x50.
        end_ = std::max<unsigned>(end_, address + static_cast<unsigned>(data.size()));
        placed_.push_back({0, address, data});
        return Record(address, 0, data);
    }

    // Part of an earlier record again, as it was or with one byte changed.
    std::string Overlap(bool conflicting) {
        if (placed_.empty()) return Data(Pick(64), Random_Bytes(Pick(8)));
        // A reference into placed_, so Data must not be called before its last use: push_back may
        // move the elements.
        const auto& earlier = placed_[Pick(static_cast<unsigned>(placed_.size()))];
        if (earlier.data.empty()) return Record(earlier.address, 0, {});
        unsigned from = 0;
        const Bytes part = Part_Of(earlier.data, conflicting, from);
        // Made without Data, so placed_ keeps the first bytes and not the changed ones, and end_
        // stays. A part starting 3 bytes into a record at 0x20 goes to 0x23.
        return Record(earlier.address + from, 0, part);
    }

    // Damages a record in one of seven ways. Some results may still be good records, such as a
    // character replaced by itself, so the reference decides what each is worth. The line needs
    // two characters or more, as the cases pick among those after the first.
    std::string Broken(std::string line) {
        static constexpr std::string_view kStrays = "0123456789ABCDEFabcdefGgXx:;-. \t";
        switch (Pick(7)) {
            case 0: line[1 + Pick(static_cast<unsigned>(line.size() - 1))] = kStrays[Pick(kStrays.size())]; break;
            // Leaves from one character up to all but the last, so something is always cut off.
            case 1: line.resize(1 + Pick(static_cast<unsigned>(line.size() - 1))); break;
            case 2: line.insert(1 + Pick(static_cast<unsigned>(line.size() - 1)), " "); break;
            // Always a different last digit: '0' becomes '1' and anything else '0'.
            case 3: line.back() = line.back() == '0' ? '1' : '0'; break;
            case 4:
                // The cast comes first because tolower is undefined for negative values other than
                // EOF.
                for (auto& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                break;
            case 5: line += Chance(50) ? "trailing text" : "\t;"; break;
            default: line.erase(line.size() - 1); break;  // one character into the checksum
        }
        return line;
    }

    // The limits add up, so each kind's share of 100 is the distance to the limit before it:
    // Broken gets 66 to 87, or 22. Moving one limit changes the share of the next kind too.
    std::string Line() {
        const unsigned kind = Pick(100);
        // Carries on from the highest end, at times after a gap of up to 15 bytes. A length of 0
        // gives a record without data.
        if (kind < 30) return Data(Chance(30) ? end_ + Pick(16) : end_, Random_Bytes(Pick(17)));
        // Low addresses that ignore end_, so these fall before or onto earlier records.
        if (kind < 40) return Data(Pick(0x180), Random_Bytes(Pick(24)));
        if (kind < 48) return Overlap(false);
        if (kind < 51) return Overlap(true);
        if (kind < 53) {
            const unsigned count = Chance(30) ? 255 : Pick(256);
            // Ends near 0xFFFF or runs past it: 255 bytes at 0xFFFF put end_ at 0x100FE.
            return Data(Chance(30) ? 0xFFFF : 0xFF00 + Pick(256), Random_Bytes(count));
        }
        // Types 2 to 255 with 0 to 5 bytes, so the address types also come with data of the wrong
        // length.
        if (kind < 56) return Record(Pick(0x10000), 2 + Pick(254), Random_Bytes(Pick(6)));
        if (kind < 61) return Extended_Address();
        if (kind < 63) return Record(Pick(0x10000), 1, Random_Bytes(Pick(3)));
        // The bytes before the checksum add up to 1, which calls for FF: the first has a wrong
        // checksum, the second none.
        if (kind < 66) return Chance(50) ? ":00000001FE" : ":00000001";
        if (kind < 88) return Broken(Record(Pick(0x200), Chance(80) ? 0 : 1, Random_Bytes(1 + Pick(12))));
        static const std::array<std::string, 7> kNotRecords{
            "", "   ", "garbage", "; comment", ":", "\t:00000001FF", "\xE6\xB5\x8B:\xE8\xAF\x95"};
        return kNotRecords[Pick(static_cast<unsigned>(kNotRecords.size()))];
    }

    std::string Decorated(std::string line) {
        if (Chance(15)) line.insert(0, std::string(1 + Pick(3), ' '));
        if (Chance(15)) line.append(std::string(1 + Pick(3), ' '));
        // Tabs go on after the spaces, so with both the tab is outermost.
        if (Chance(4)) line.insert(0, "\t");
        if (Chance(4)) line.append("\t");
        return line;
    }

    // What Data has written in this input, for Overlap to repeat.
    std::vector<Model_Record> placed_;
    unsigned end_ = 0;
};

// Once as the window converts, where a line meant as a record that is none
// fails the conversion, and once with such lines skipped, as tarvoss-cli
// --skip-invalid does: the same inputs, the same seed.
class Random_Model : public ::testing::TestWithParam<bool> {};

TEST_P(Random_Model, ThousandInputsAgreeWithTheReference) {
    const bool skip_invalid = GetParam();
    Temp_Folder folder;
    const auto input = folder.Name(u8"input.hex");
    const auto output = folder.Name(u8"image.bin");
    Input_Maker maker(20261222u);
    std::map<std::string, int> seen;
    Conversion_Settings options;
    options.invalid_records = skip_invalid ? Invalid_Records::skip : Invalid_Records::fail;

    for (int run = 0; run < 1000; ++run) {
        Remove_Everything_In(folder.Path());
        // Starts the backup names over, so that this run's backup gets the name First_Backup_Name
        // works out below.
        Backup_Name::Testing::Reset();
        const auto text = maker.Make();
        Write_Bytes(input, text);
        std::optional<std::string> earlier;
        if (maker.Chance(40)) {
            // May be no bytes at all: an empty earlier image is still one, and differs from an
            // unset earlier.
            const auto bytes = maker.Random_Bytes(maker.Pick(40));
            earlier = std::string(bytes.begin(), bytes.end());
            Write_Bytes(output, *earlier);
        }
        const auto expected = Model(text, skip_invalid);
        std::size_t lines_read = 0;
        Scripted_Events count_lines(0, nullptr, &lines_read);
        const auto outcome = Convert(input, output, &count_lines, options);

        SCOPED_TRACE("run " + std::to_string(run) + ", input:\n" + text);
        EXPECT_EQ(lines_read, expected.lines_read);
        EXPECT_EQ(outcome.result, expected.failure == Failure_Kind::none);
        EXPECT_EQ(Failure_Name(outcome.report.failure.kind), std::string(Failure_Name(expected.failure)));
        EXPECT_EQ(outcome.report.failure.line, expected.line);
        EXPECT_EQ(outcome.report.failure.address, expected.address);
        EXPECT_EQ(outcome.report.failure.record_base, expected.record_base);
        EXPECT_EQ(outcome.report.failure.image_base, expected.image_base);
        // A failure leaves what was there before, and no backup.
        const bool converted = expected.failure == Failure_Kind::none;
        const auto image = Read_Bytes(output);
        // After a failure without an earlier image this is unset, and so must the image be: no
        // file may appear.
        const auto wanted = converted ? std::optional(expected.image) : earlier;
        EXPECT_TRUE(image == wanted) << "image of " << (image ? image->size() : 0) << " bytes, expected "
                                     << (wanted ? wanted->size() : 0);
        // The files add up to the input, the image if there is one, and the backups: 3 when a
        // conversion replaced an earlier image.
        const auto backups = Backups_In(folder.Path());
        // Nothing else: no temporary file left behind.
        EXPECT_EQ(Snapshot(folder.Path()).size(), 1 + (image ? 1u : 0u) + backups.size());
        if (earlier && converted) {
            ASSERT_EQ(backups.size(), 1u);
            EXPECT_EQ(folder.Name(backups.front()), First_Backup_Name(output));
            EXPECT_EQ(Read_Bytes(folder.Name(backups.front())), earlier);
        } else {
            EXPECT_TRUE(backups.empty());
        }
        // Stops at the first input that disagrees, whose text is in the trace. The counts below
        // may then fall short as well.
        if (::testing::Test::HasFailure()) break;

        ++seen[Failure_Name(expected.failure)];
        if (expected.out_of_order) ++seen["out of order"];
        if (earlier) ++seen[converted ? "backed up" : "kept on failure"];
        if (text.starts_with("\xEF\xBB\xBF")) ++seen["byte order mark"];
        if (expected.image.size() > 0xFF00) ++seen["near the top"];
    }

    // The mix reaches every path it is meant to.
    for (const auto& [what, count] : seen) std::printf("%s: %d\n", what.c_str(), count);
    // A kind that never came up reads as 0 here and fails its check. Where invalid lines fail the
    // conversion, fewer inputs get as far as a conflict or an image, so those minimums are lower.
    if (skip_invalid) {
        EXPECT_GT(seen["none"], 500);
        EXPECT_GT(seen["conflicting_data"], 50);
        EXPECT_GT(seen["segment_mismatch"], 25);
        EXPECT_GT(seen["out of order"], 200);
        EXPECT_GT(seen["backed up"], 200);
        EXPECT_GT(seen["near the top"], 50);
    } else {
        EXPECT_GT(seen["invalid_record"], 300);
        EXPECT_GT(seen["none"], 150);
        EXPECT_GT(seen["conflicting_data"], 15);
    }
    EXPECT_GT(seen["empty_input"], 10);
    EXPECT_GT(seen["no_records"], 25);
    EXPECT_GT(seen["kept on failure"], 30);
    EXPECT_GT(seen["byte order mark"], 25);
}

// These run as Rules/Random_Model, apart from the plain Random_Model tests below, which take no
// parameter.
INSTANTIATE_TEST_SUITE_P(Rules, Random_Model, ::testing::Values(false, true),
                         [](const auto& rule) { return rule.param ? "InvalidRecordsSkipped" : "InvalidRecordsFail"; });

}  // namespace

namespace {

// The reader takes the input in blocks of 64 KiB: every line end, CR LF
// split between two blocks included, and every record cut by a block's
// edge must read as if the input came in one piece.
TEST(Random_Model, LinesAcrossTheReadBlocksEdge) {
    Temp_Folder folder;
    const auto input = folder.Name(u8"input.hex");
    const auto output = folder.Name(u8"image.bin");
    // The second record repeats 5 to 8 at addresses 4 to 7 and adds a 9. The third agrees at
    // address 2 but has 0x40 at address 3, where the first put 4.
    const std::string first = Record(0x0000, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    const std::string later = Record(0x0004, 0, {5, 6, 7, 8, 9});
    const std::string conflicting = Record(0x0002, 0, {3, 0x40});
    constexpr long kBlock = 64 * 1024;

    for (const std::string line_end : {"\n", "\r", "\r\n"}) {
        // At -1 a CR LF is split between the blocks, at 3 the first record is cut, and at -40 with
        // a line end of one byte the end record is.
        for (long edge = -40; edge <= 3; ++edge) {
            // The first record's line end starts at the block's edge + edge.
            const auto filler_length = static_cast<std::size_t>(kBlock + edge - 1 - static_cast<long>(first.size()));
            // With 27 characters in the first record and edge 0, the filler is 65508 long: 65508 +
            // 1 + 27 = 65536.
            const std::string text = ";" + std::string(filler_length - 1, 'x') + "\n" + first + line_end + later +
                                     line_end + conflicting + line_end + Record(0, 1, {}) + line_end;
            // The search starts past the filler's own "\n", which it would otherwise find first.
            ASSERT_EQ(text.find(line_end, filler_length + 1), static_cast<std::size_t>(kBlock + edge));
            SCOPED_TRACE("line end " + std::to_string(line_end.size()) + " byte(s) at the edge + " + std::to_string(edge));
            Remove_Everything_In(folder.Path());
            Write_Bytes(input, text);
            const auto expected = Model(text);
            const auto outcome = Convert(input, output);
            ASSERT_EQ(expected.failure, Failure_Kind::conflicting_data);
            EXPECT_FALSE(outcome.result);
            EXPECT_EQ(Failure_Name(outcome.report.failure.kind), std::string(Failure_Name(expected.failure)));
            EXPECT_EQ(outcome.report.failure.line, 4u);
            EXPECT_EQ(outcome.report.failure.address, 3u);
            EXPECT_FALSE(Read_Bytes(output));
        }
    }
}

// Only the start of a line is kept, far more than any record needs: blanks
// past a record's checksum may run on, spaces before it are not counted,
// and text past the kept start still fails the record.
TEST(Random_Model, LongLines) {
    Temp_Folder folder;
    const auto input = folder.Name(u8"input.hex");
    const auto output = folder.Name(u8"image.bin");
    const std::string record = Record(0x0010, 0, {0xAB, 0xCD});
    const std::vector<std::string> texts{
        record + std::string(5000, '\t') + "\n",
        std::string(3000, ' ') + record + std::string(3000, ' ') + "\r\n",
        std::string(1023, ' ') + record + "\r",
        std::string(5000, 'z') + "\n" + record + "\n",
        Record(0x1000, 0, std::vector<std::uint8_t>(255, 0x11)) + std::string(2000, '\t') + "\n" + record,
        record + std::string(5000, 'z') + "\n",
        record + std::string(3000, '\t') + "z\n",
        Record(0x1000, 0, std::vector<std::uint8_t>(255, 0x11)) + std::string(2000, '0') + "\n" + record,
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        Remove_Everything_In(folder.Path());
        Write_Bytes(input, texts[i]);
        // Both calls leave the rule for invalid records to their defaults, which must agree.
        const auto expected = Model(texts[i]);
        const auto outcome = Convert(input, output);
        EXPECT_EQ(outcome.report.failure.kind, expected.failure) << Describe(outcome.report.failure);
        EXPECT_EQ(outcome.report.failure.line, expected.line);
        if (expected.failure != Failure_Kind::none) continue;
        EXPECT_EQ(Read_Bytes(output), expected.image);
        // Two bytes at 0x10 end at 0x12, so the short record must have been read, not lost by both
        // sides alike.
        EXPECT_GE(expected.image.size(), 0x12u);
    }
}

}  // namespace
