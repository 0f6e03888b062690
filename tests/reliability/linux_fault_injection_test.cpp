// Faults that only Linux can stage: a device that is always full, an input
// unlinked while it is read, and a file system that refuses backup names
// (renameat2 is wrapped at link time, so the core's own call meets it).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Backup_Name.h"
#include "Reliability_Support.h"

extern "C" int __real_renameat2(int, const char*, int, const char*, unsigned);

namespace {

// How the wrapped renameat2 treats a backup name (a target ending in ".BAK").
enum class Backup_Names { as_they_are, all_taken, refused };
Backup_Names g_backup_names = Backup_Names::as_they_are;
int g_refusal = 0;
std::vector<std::string> g_backup_attempts;

}  // namespace

extern "C" int __wrap_renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
    const std::string target = to;
    if (g_backup_names == Backup_Names::as_they_are || !target.ends_with(".BAK"))
        return __real_renameat2(from_folder, from, to_folder, to, flags);
    g_backup_attempts.push_back(target);
    // A name that really is taken meets the kernel's own refusal.
    if (g_backup_names == Backup_Names::all_taken && std::filesystem::exists(target))
        return __real_renameat2(from_folder, from, to_folder, to, flags);
    errno = g_backup_names == Backup_Names::all_taken ? EEXIST : g_refusal;
    return -1;
}

namespace {

using namespace Reliability;

const std::string kOld = "the image of an earlier conversion";

class Linux_Fault : public ::testing::Test {
protected:
    void SetUp() override {
        Backup_Name::Testing::Reset();
        g_backup_names = Backup_Names::as_they_are;
        g_backup_attempts.clear();
    }
    void TearDown() override { g_backup_names = Backup_Names::as_they_are; }

    Temp_Folder folder;
};

// Count-byte records from address 0 on, then the end.
std::string Records(unsigned count, unsigned size) {
    std::string text;
    std::vector<std::uint8_t> data(size);
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned j = 0; j < size; ++j) data[j] = static_cast<std::uint8_t>(i * 7 + j);
        text += Record((i * size) & 0xFFFFu, 0, data) + "\n";
    }
    return text + Record(0, 1, {}) + "\n";
}

bool Is_Full_Device(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

// A device is written straight through, never moved aside or replaced;
// the image goes out once the input is read, small or 64 KiB, and the
// device's refusal is the reason given.
TEST_F(Linux_Fault, OutputIsAlwaysFull) {
    if (!Is_Full_Device("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const unsigned records : {1u, 2048u}) {
        SCOPED_TRACE(std::to_string(records) + " records");
        const auto input = folder.Name(u8"app.hex");
        Write_Bytes(input, Records(records, 32));
        const auto outcome = Convert(input, u8"/dev/full");
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.report.failure, Convert_Failure::write_failed);
        EXPECT_EQ(outcome.report.error, std::make_error_code(std::errc::no_space_on_device));
        EXPECT_TRUE(Is_Full_Device("/dev/full"));
        EXPECT_TRUE(Backups_In("/dev").empty());
    }
}

// An open input keeps its bytes after its name is gone; an input larger
// than one read buffer makes the reader go back to it after the unlink.
TEST_F(Linux_Fault, InputUnlinkedWhileRead) {
    const auto input = folder.Name(u8"app.hex");
    const auto text = Records(2048, 32);
    Write_Bytes(input, text);
    const auto output = folder.Name(u8"app.bin");
    Write_Bytes(output, kOld);

    Scripted_Events unlink_input(2, [&] { std::filesystem::remove(std::filesystem::path(input)); });
    const auto outcome = Convert(input, output, &unlink_input);
    EXPECT_TRUE(outcome.result) << Describe(outcome.report);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(input)));
    const auto image = Read_Bytes(output);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), 0x10000u);
    EXPECT_EQ(Read_Bytes(First_Backup_Name(output)), kOld);
}

// A device has no length to measure progress by, so it is refused before
// anything is read: an endless one cannot keep the call from returning.
TEST_F(Linux_Fault, InputIsDevice) {
    const auto output = folder.Name(u8"app.bin");
    Write_Bytes(output, kOld);
    for (const auto* device : {u8"/dev/zero", u8"/dev/null", u8"/dev/urandom"}) {
        SCOPED_TRACE(reinterpret_cast<const char*>(device));
        const auto outcome = Convert(device, output);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.report.failure, Convert_Failure::input_unreadable);
        EXPECT_EQ(Read_Bytes(output), kOld);
        EXPECT_TRUE(Backups_In(folder.Path()).empty());
    }
}

// The open input's descriptor, found among the process's own.
int Descriptor_Of(const std::filesystem::path& file) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == file)
            return std::stoi(entry.path().filename().string());
    }
    return -1;
}

// Reading fails half-way (the descriptor now leads to a folder, so read(2)
// reports EISDIR when the reader wants its second block): the conversion
// says so at the line it was reading, and the earlier image stays where it was.
TEST_F(Linux_Fault, InputUnreadableHalfWay) {
    const auto input = folder.Name(u8"app.hex");
    const auto text = Records(2048, 32);
    Write_Bytes(input, text);
    const auto output = folder.Name(u8"app.bin");
    Write_Bytes(output, kOld);

    bool swapped = false;
    Scripted_Events break_input(2, [&] {
        const int descriptor = Descriptor_Of(std::filesystem::path(input));
        const int a_folder = open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);
        swapped = descriptor >= 0 && a_folder >= 0 && dup2(a_folder, descriptor) == descriptor;
        if (a_folder >= 0) close(a_folder);
    });
    const auto outcome = Convert(input, output, &break_input);
    ASSERT_TRUE(swapped);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.report.failure, Convert_Failure::read_failed);
    // The line that runs over the first 64 KiB block.
    EXPECT_EQ(outcome.report.line, 64u * 1024u / 76u + 1u);
    EXPECT_EQ(outcome.report.error, std::make_error_code(std::errc::is_a_directory));
    EXPECT_EQ(Read_Bytes(output), kOld);
    EXPECT_EQ(Snapshot(folder.Path()).size(), 2u);
    EXPECT_EQ(Read_Bytes(input), text);
}

// All 100 draws taken: the first by a real file (the run's fixed first
// name), the rest refused as taken. Nothing is truncated.
TEST_F(Linux_Fault, EveryBackupNameTaken) {
    const auto input = folder.Name(u8"app.hex");
    Write_Bytes(input, Records(4, 16));
    const auto output = folder.Name(u8"app.bin");
    Write_Bytes(output, kOld);
    const auto first = First_Backup_Name(output);
    Write_Bytes(first, "an earlier run's backup");

    g_backup_names = Backup_Names::all_taken;
    const auto outcome = Convert(input, output);
    g_backup_names = Backup_Names::as_they_are;

    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.report.failure, Convert_Failure::backup_names_taken);
    EXPECT_EQ(Read_Bytes(output), kOld);
    EXPECT_EQ(Read_Bytes(first), "an earlier run's backup");
    EXPECT_EQ(Backups_In(folder.Path()).size(), 1u);
    ASSERT_EQ(g_backup_attempts.size(), 100u);
    const std::string output_text(output.begin(), output.end());
    EXPECT_EQ(g_backup_attempts.front(), std::string(first.begin(), first.end()));
    for (const auto& attempt : g_backup_attempts) {
        EXPECT_TRUE(attempt.starts_with(output_text + ".")) << attempt;
        EXPECT_TRUE(attempt.ends_with(".BAK")) << attempt;
    }
}

// Any other refusal of the backup ends the conversion before the image is touched.
TEST_F(Linux_Fault, BackupRenameRefused) {
    for (const int refusal : {EXDEV, EACCES, EROFS, ENOSPC}) {
        SCOPED_TRACE(std::strerror(refusal));
        g_backup_attempts.clear();
        const auto input = folder.Name(u8"app.hex");
        Write_Bytes(input, Records(4, 16));
        const auto output = folder.Name(u8"app.bin");
        Write_Bytes(output, kOld);

        g_backup_names = Backup_Names::refused;
        g_refusal = refusal;
        const auto outcome = Convert(input, output);
        g_backup_names = Backup_Names::as_they_are;

        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.report.failure, Convert_Failure::backup_failed);
        EXPECT_EQ(g_backup_attempts.size(), 1u);
        EXPECT_EQ(Read_Bytes(output), kOld);
        EXPECT_TRUE(Backups_In(folder.Path()).empty());
    }
}

}  // namespace
