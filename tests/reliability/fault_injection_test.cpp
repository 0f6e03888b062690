// Faults from outside the conversion: the call returns, fails where it
// must, and an image that existed before keeps its bytes under its own
// name or its backup name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "decode/API_Support.h"
#include "os/Output_Calls.h"
#include "output/Backup_Name.h"
#include "decode/HEX_Support.h"
#include "Reliability_Support.h"

namespace {

using namespace Reliability;

constexpr char kOldImage[] = "old image \x00\xFF bytes";
const std::string kOld(kOldImage, sizeof kOldImage - 1);

// Two data records around a gap, then the end.
const std::string kInput = Record(0x0000, 0, {1, 2, 3, 4}) + "\r\n" + Record(0x0008, 0, {5}) + "\r\n" +
                           Record(0, 1, {}) + "\r\n";
const std::string kImage = std::string("\x01\x02\x03\x04\xFF\xFF\xFF\xFF\x05", 9);

class Fault : public ::testing::Test {
protected:
    void SetUp() override { Backup_Name::Testing::Reset(); }
    void TearDown() override { API_Support::Testing::Use_Library(API_Support::Testing::Default_Library()); }

    std::u8string Input() {
        const auto name = folder.Name(u8"app.hex");
        Write_Bytes(name, kInput);
        return name;
    }
    std::u8string Old_Output() {
        const auto name = folder.Name(u8"app.bin");
        Write_Bytes(name, kOld);
        return name;
    }
    // The old image is still under its own name, no backup was made and
    // nothing else was left in the folder.
    void Expect_Untouched(const std::u8string& output) {
        EXPECT_EQ(Read_Bytes(output), kOld);
        EXPECT_TRUE(Backups_In(folder.Path()).empty());
        Expect_No_Temporary_File();
    }
    void Expect_No_Temporary_File() {
        for (const auto& [name, bytes] : Snapshot(folder.Path()))
            EXPECT_FALSE(name.ends_with(u8".part")) << std::string(name.begin(), name.end());
    }

    Temp_Folder folder;
};

// A read-only earlier image in a writable folder: replaced all the same,
// kept read-only under its backup name, and the new image is writable.
// On Windows, which refuses to replace a read-only file (Wine does not, so
// its refusal is staged through the layer), the earlier image is moved aside
// rather than replaced.
TEST_F(Fault, ReadOnlyEarlierImage) {
    Output_Calls::Testing::Refuse_Read_Only_Like_Windows(true);
    const auto input = Input();
    const auto output = Old_Output();
    const auto writable = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                          std::filesystem::perms::others_write;
    std::filesystem::permissions(std::filesystem::path(output), writable, std::filesystem::perm_options::remove);
    const auto outcome = Convert(input, output);
    Output_Calls::Testing::Refuse_Read_Only_Like_Windows(false);
    EXPECT_TRUE(outcome.result) << Describe(outcome.report.failure);
    EXPECT_EQ(Read_Bytes(output), kImage);
    EXPECT_NE(std::filesystem::status(std::filesystem::path(output)).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    const auto backup = First_Backup_Name(output);
    EXPECT_EQ(Read_Bytes(backup), kOld);
    EXPECT_EQ(std::filesystem::status(std::filesystem::path(backup)).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    Expect_No_Temporary_File();
    std::filesystem::permissions(std::filesystem::path(backup), writable, std::filesystem::perm_options::add);
}

TEST_F(Fault, InputMissingTouchesNothing) {
    const auto output = Old_Output();
    const auto outcome = Convert(folder.Name(u8"gone.hex"), output);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::input_unreadable);
    Expect_Untouched(output);
}

// A folder cannot be read as a file, whoever runs the test.
TEST_F(Fault, InputFolderTouchesNothing) {
    const auto input = folder.Name(u8"app.hex");
    std::filesystem::create_directory(std::filesystem::path(input));
    const auto output = Old_Output();
    const auto outcome = Convert(input, output);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::input_unreadable);
    Expect_Untouched(output);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(input)));
}

// No folder to create the image in: missing, or a file where the folder should be.
TEST_F(Fault, OutputFolderMissing) {
    const auto input = Input();
    Write_Bytes(folder.Name(u8"plain file"), kOld);
    for (const auto* parent : {u8"no such folder", u8"plain file"}) {
        SCOPED_TRACE(reinterpret_cast<const char*>(parent));
        const auto output = folder.Name(std::u8string(parent) + u8"/app.bin");
        const auto outcome = Convert(input, output);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::output_unwritable);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "no such folder"));
        EXPECT_EQ(Read_Bytes(folder.Name(u8"plain file")), kOld);
        EXPECT_EQ(Read_Bytes(input), kInput);
    }
}

// A folder is never moved aside, and never replaced by the image.
TEST_F(Fault, OutputFolderStays) {
    const auto input = Input();
    const auto output = folder.Name(u8"app.bin");
    std::filesystem::create_directory(std::filesystem::path(output));
    const auto inside = folder.Name(u8"app.bin/keep.txt");
    Write_Bytes(inside, kOld);
    const auto outcome = Convert(input, output);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::output_unwritable);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(output)));
    EXPECT_EQ(Read_Bytes(inside), kOld);
    EXPECT_TRUE(Backups_In(folder.Path()).empty());
}

// Every name of the input, however spelt, is refused before anything moves.
TEST_F(Fault, InputIsOutput) {
    const auto input = Input();
    const auto linked = folder.Name(u8"linked.bin");
    std::filesystem::create_hard_link(std::filesystem::path(input), std::filesystem::path(linked));
    const std::vector<std::u8string> outputs{
        input,
        (folder.Path() / "." / "app.hex").u8string(),
        linked,
    };
    for (const auto& output : outputs) {
        SCOPED_TRACE(std::string(output.begin(), output.end()));
        const auto outcome = Convert(input, output);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::same_file);
        EXPECT_EQ(Read_Bytes(input), kInput);
        EXPECT_TRUE(Backups_In(folder.Path()).empty());
    }
}

// Cut short or grown while it is read, past the reader's first 64 KiB: a
// short image, or one missing the new lines, must not pass for the input's.
// An input ended by its end-of-file record is not checked for growth.
TEST_F(Fault, InputChangesWhileRead) {
    const std::string text = Records(2048, 32);
    const std::string without_end = text.substr(0, text.size() - Record(0, 1, {}).size() - 1);
    const struct {
        const char* what;
        std::string text;
        std::function<void(const std::filesystem::path&)> change;
        Failure_Kind failure;
    } cases[] = {
        {"cut to half", text, [](const auto& input) { std::filesystem::resize_file(input, std::filesystem::file_size(input) / 2); },
         Failure_Kind::input_changed},
        {"cut to nothing", text, [](const auto& input) { std::filesystem::resize_file(input, 0); },
         Failure_Kind::input_changed},
        {"grown, no end record", without_end,
         [](const auto& input) { std::ofstream(input, std::ios::app) << "more to come\n"; },
         Failure_Kind::input_changed},
        {"grown after its end record", text,
         [](const auto& input) { std::ofstream(input, std::ios::app) << "more to come\n"; },
         Failure_Kind::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto input = folder.Name(u8"app.hex");
        const auto output = folder.Name(u8"app.bin");
        Write_Bytes(input, c.text);
        Write_Bytes(output, kOld);
        Scripted_Events change(2, [&] { c.change(std::filesystem::path(input)); });
        const auto outcome = Convert(input, output, &change);
        EXPECT_EQ(Failure_Name(outcome.report.failure.kind), std::string(Failure_Name(c.failure)));
        if (c.failure != Failure_Kind::none) {
            EXPECT_EQ(Read_Bytes(output), kOld);
            EXPECT_TRUE(Backups_In(folder.Path()).empty());
        } else {
            EXPECT_EQ(Backups_In(folder.Path()).size(), 1u);
        }
        Expect_No_Temporary_File();
        for (const auto& backup : Backups_In(folder.Path())) std::filesystem::remove(folder.Path() / backup);
    }
}

// The first draw of a run is the same in every run, so a backup left by an
// earlier run takes it; the next draw must be used and the old backup kept.
TEST_F(Fault, FirstBackupNameTaken) {
    const auto input = Input();
    const auto output = Old_Output();
    const auto taken = First_Backup_Name(output);
    Write_Bytes(taken, "an earlier run's backup");

    const auto outcome = Convert(input, output);
    EXPECT_TRUE(outcome.result) << Describe(outcome.report.failure);
    EXPECT_EQ(Read_Bytes(output), kImage);
    EXPECT_EQ(Read_Bytes(taken), "an earlier run's backup");
    const auto backups = Backups_In(folder.Path());
    ASSERT_EQ(backups.size(), 2u);
    int with_old_image = 0;
    for (const auto& backup : backups) with_old_image += Read_Bytes(folder.Name(backup)) == kOld;
    EXPECT_EQ(with_old_image, 1);
}

// The library is loaded when a record is first decoded, long after the
// output was opened: the old image must still be under its own name.
class Library_Fault : public Fault, public ::testing::WithParamInterface<const char*> {};

std::u8string Library_File(const char* stem) {
#if defined(_WIN32)
    return std::u8string(reinterpret_cast<const char8_t*>(stem)) + u8".dll";
#else
    return u8"lib" + std::u8string(reinterpret_cast<const char8_t*>(stem)) + u8".so";
#endif
}

TEST_P(Library_Fault, EveryRecordRejectedAndConversionFails) {
    API_Support::Testing::Use_Library(Library_File(GetParam()));

    for (std::string line : {Record(0, 1, {}), Record(0x0100, 0, {0x21, 0x46}), Record(0, 4, {8, 0})}) {
        std::u8string text(line.begin(), line.end());
        std::vector<std::uint8_t> data;
        std::int16_t type = 0;
        std::int32_t address = 0;
        bool valid = true;
        EXPECT_NO_THROW(valid = Hex_Record_Decode(text, data, type, address));
        EXPECT_FALSE(valid) << line;
        EXPECT_EQ(Hex_Record_Read(text, data, type, address), Record_Verdict::library_unavailable) << line;
    }

    const auto input = folder.Name(u8"app.hex");
    Write_Bytes(input, "not a record\n" + kInput);
    const auto output = Old_Output();
    const auto outcome = Convert(input, output);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::library_unavailable);
    EXPECT_EQ(outcome.report.failure.line, 2u);
    Expect_Untouched(output);
    // The library's file and the system's own words, not only that it failed.
    const std::string said = Describe(outcome.report.failure, {u8"app.hex", u8"app.bin"});
    const std::u8string file = Library_File(GetParam());
    EXPECT_NE(said.find(std::string(file.begin(), file.end())), std::string::npos) << said;
#if defined(_WIN32)
    // The system's words, in whatever language it speaks.
    EXPECT_GT(said.size(), said.rfind(": ") + 2) << said;
    EXPECT_NE(said.rfind(": "), said.find(": ")) << said;
#else
    const bool missing = std::string(GetParam()) == "NoSuchPlemondra";
    EXPECT_NE(said.find(missing ? "cannot open shared object file" : "undefined symbol"), std::string::npos) << said;
#endif
}

INSTANTIATE_TEST_SUITE_P(Missing, Library_Fault,
                         ::testing::Values("NoSuchPlemondra", "PlemondraWithoutBYTENot",
                                           "PlemondraWithoutByte_To_Int16", "PlemondraWithoutInt16_To_Byte"),
                         [](const auto& row) { return std::string(row.param); });

}  // namespace
