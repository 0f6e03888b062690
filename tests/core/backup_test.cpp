#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "output/Backup_Name.h"
#include "Conversion.h"
#include "Fake_Progress.h"
#include "First_Backup.h"
#include "Record_Line.h"
#include "Temp_Folder.h"

namespace {

// One data record at address 0 and the end record; its two data bytes are the whole of kImage.
const std::string kHex = Record(0, 0, {0x11, 0x22}) + "\n:00000001FF\n";
const std::string kImage = "\x11\x22";

// The output name is taken by value, so the caller's copy stays fit for later checks whatever the
// conversion does with its own.
bool Convert_Into(const std::u8string& in, std::u8string out, Conversion_Failure* failure = nullptr) {
    Fake_Progress progress;
    return Tarvoss_Convert(in, out, progress, progress, failure);
}

// Counts the folder's direct entries; the empty braces make the end iterator.
std::size_t Files_In(const Temp_Folder& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder.Path()), {}));
}

}  // namespace

TEST(BackupName, FractionText) {
    EXPECT_EQ(Backup_Name::Fraction_Text(0.5f), u8".5");
    EXPECT_EQ(Backup_Name::Fraction_Text(0.7055475f), u8".7055475");
    // Zero is the one value here written without a leading dot.
    EXPECT_EQ(Backup_Name::Fraction_Text(0.0f), u8"0");
    // The smallest draw: fixed notation, no exponent and so no sign.
    const auto tiny = Backup_Name::Fraction_Text(1.0f / 16777216.0f);
    // This draw is 2^-24, about 0.00000006, which a shortest format could write as 6e-08; the
    // allowed characters rule out both the e and the minus.
    EXPECT_EQ(tiny.find_first_not_of(u8".0123456789"), std::u8string::npos);
    EXPECT_EQ(tiny.front(), u8'.');
    // The dot before 25 comes from the fraction's own text.
    EXPECT_EQ(Backup_Name::Make(u8"a.bin", 0.25f), u8"a.bin.25.BAK");
}

// Worked in whole numbers, the text must be what the standard library's
// shortest formatting gives: every draw below 2^12, every multiple of 2^12
// (where r can lie halfway between two decimals), each power of two and
// its neighbours (where the gap to the float below halves), and a stride
// through the rest.
TEST(BackupName, FractionTextIsTheShortestThatReadsBack) {
    std::vector<std::uint32_t> draws;
    for (std::uint32_t k = 0; k < 4096; ++k) draws.push_back(k);
    for (std::uint32_t k = 1; k < (1u << 24); k <<= 1) draws.insert(draws.end(), {k - 1, k, k + 1});
    for (std::uint32_t k = 4096; k < (1u << 24); k += 4096) draws.push_back(k);
    for (std::uint32_t k = 4096; k < (1u << 24); k += 997) draws.push_back(k);
    draws.push_back((1u << 24) - 1);
    for (const std::uint32_t k : draws) {
        const float r = static_cast<float>(k) * (1.0f / 16777216.0f);
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, r, std::chars_format::fixed).ptr;
        std::string expected(text, end);
        if (expected.size() > 1) expected.erase(0, 1);  // "0.5" is ".5"
        const std::u8string got = Backup_Name::Fraction_Text(r);
        ASSERT_EQ(std::string(got.begin(), got.end()), expected) << "k = " << k;
    }
}

TEST(BackupName, EveryRunReplaysTheSameSequence) {
    Backup_Name::Testing::Reset();
    const float first = Backup_Name::Next_Fraction();
    const float second = Backup_Name::Next_Fraction();
    Backup_Name::Testing::Reset();
    // Exact comparison is meant: a replay must give the very same floats, or the backup names
    // would differ.
    EXPECT_EQ(Backup_Name::Next_Fraction(), first);
    EXPECT_EQ(Backup_Name::Next_Fraction(), second);
    for (int i = 0; i < 1000; ++i) {
        const float r = Backup_Name::Next_Fraction();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        // Retry fractions are held to the range only, not to a repeatable sequence.
        const float retry = Backup_Name::Retry_Fraction();
        ASSERT_GE(retry, 0.0f);
        ASSERT_LT(retry, 1.0f);
    }
}

TEST(Backup, ExistingImageMovesAside) {
    Temp_Folder folder;
    Backup_Name::Testing::Reset();
    const auto in = folder.Write(u8"fw.hex", kHex);
    const auto out = folder.Write(u8"fw.bin", "old");
    ASSERT_TRUE(Convert_Into(in, out));
    EXPECT_EQ(Read_File(out), kImage);
    const auto backup = First_Backup_Name(out);
    EXPECT_EQ(Read_File(backup), "old");
    EXPECT_TRUE(backup.ends_with(u8".BAK"));
    // The HEX file, the new image and the backup.
    EXPECT_EQ(Files_In(folder), 3u);
}

TEST(Backup, TakenNameIsNeverReplaced) {
    // A second run's first backup gets the first run's name, which is taken.
    Temp_Folder folder;
    const auto in = folder.Write(u8"fw.hex", kHex);
    const auto out = folder.Write(u8"fw.bin", "first");
    Backup_Name::Testing::Reset();
    ASSERT_TRUE(Convert_Into(in, out));
    const auto taken = First_Backup_Name(out);

    // Different old contents let the two backups be told apart below.
    folder.Write(u8"fw.bin", "second");
    // Replaying the sequence makes this run draw the name that already holds "first", which forces
    // the collision.
    Backup_Name::Testing::Reset();
    ASSERT_TRUE(Convert_Into(in, out));
    EXPECT_EQ(Read_File(taken), "first");
    EXPECT_EQ(Read_File(out), kImage);
    // The second image went to a freshly drawn name.
    EXPECT_EQ(Files_In(folder), 4u);
    // The test cannot work out the second name beforehand, so it searches for another .BAK file
    // with the right contents.
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        found = found || (entry.path().u8string() != taken && entry.path().u8string().ends_with(u8".BAK") &&
                          Read_File(entry.path().u8string()) == "second");
    EXPECT_TRUE(found);
}

TEST(Backup, OnlyARegularFileMovesAside) {
    Temp_Folder folder;
    const auto in = folder.Write(u8"fw.hex", kHex);

    // A dot file is an ordinary file too.
    Backup_Name::Testing::Reset();
    const auto dot = folder.Write(u8".fw.bin", "hidden");
    ASSERT_TRUE(Convert_Into(in, dot));
    EXPECT_EQ(Read_File(First_Backup_Name(dot)), "hidden");

    // A folder stays where it is, and cannot be written.
    const auto dir = folder.Name(u8"dir.bin");
    std::filesystem::create_directory(std::filesystem::path(dir));
    Conversion_Failure failure;
    EXPECT_FALSE(Convert_Into(in, dir, &failure));
    EXPECT_EQ(failure.kind, Failure_Kind::output_unwritable);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(dir)));
}

// Names outside ASCII must survive the whole way: reading the input, writing the image and
// building the backup's name.
TEST(Backup, UnicodeNames) {
    Temp_Folder folder;
    Backup_Name::Testing::Reset();
    const auto in = folder.Write(u8"固件 é.hex", kHex);
    const auto out = folder.Write(u8"固件 é.bin", "旧");
    ASSERT_TRUE(Convert_Into(in, out));
    EXPECT_EQ(Read_File(out), kImage);
    EXPECT_EQ(Read_File(First_Backup_Name(out)), "旧");
}
