// Faults that only Linux can stage: a device that is always full, an input
// unlinked while it is read, symbolic links as the output, and a file system that refuses backup names, cannot swap two
// names or fails to sync (renameat2 and fsync are wrapped at link time, so
// the core's own calls meet them).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "output/Backup_Name.h"
#include "Reliability_Support.h"

extern "C" int __real_renameat2(int, const char*, int, const char*, unsigned);
extern "C" int __real_fsync(int);
extern "C" int __real_link(const char*, const char*);
extern "C" int __real_fstat(int, struct stat*);
extern "C" int __real_rename(const char*, const char*);

namespace {

// How the wrapped renameat2 treats a backup name (a target ending in ".BAK").
enum class Backup_Names { as_they_are, all_taken, refused };
Backup_Names g_backup_names = Backup_Names::as_they_are;
int g_refusal = 0;
std::vector<std::string> g_backup_attempts;
// A file system without RENAME_EXCHANGE, as some network ones are.
bool g_no_exchange = false;
// A target name ending so is refused with EACCES, as a file system may refuse one name.
std::string g_refused_ending;
// fstat of a descriptor open on this file fails with EIO, as on a failing disk.
ino_t g_failing_fstat = 0;
// A file system without hard links (FAT, some network shares).
bool g_no_links = false;
// The process dies (SIGKILL) at the given call of renameat2, link or rename
// from now on, counting from 1: a crash between any two steps of placing.
int g_kill_at = 0;
int g_names_changed = 0;
void Maybe_Die() {
    if (g_kill_at != 0 && ++g_names_changed == g_kill_at) raise(SIGKILL);
}
// Which fsync fails with EIO: none, a file's or a folder's.
enum class Failing_Sync { none, file, folder };
Failing_Sync g_failing_sync = Failing_Sync::none;
int g_folder_syncs = 0;

}  // namespace

extern "C" int __wrap_fsync(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) ++g_folder_syncs;
    if (g_failing_sync != Failing_Sync::none && fstat(descriptor, &status) == 0 &&
        (g_failing_sync == Failing_Sync::folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode))) {
        errno = EIO;
        return -1;
    }
    return __real_fsync(descriptor);
}

extern "C" int __wrap_fstat(int descriptor, struct stat* status) {
    const int result = __real_fstat(descriptor, status);
    if (result == 0 && g_failing_fstat != 0 && status->st_ino == g_failing_fstat) {
        errno = EIO;
        return -1;
    }
    return result;
}

extern "C" int __wrap_link(const char* from, const char* to) {
    if (g_no_links) {
        errno = EPERM;
        return -1;
    }
    Maybe_Die();
    return __real_link(from, to);
}

extern "C" int __wrap_rename(const char* from, const char* to) {
    Maybe_Die();
    return __real_rename(from, to);
}

extern "C" int __wrap_renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
    if (!(g_no_exchange && (flags & RENAME_EXCHANGE))) Maybe_Die();
    if (g_no_exchange && (flags & RENAME_EXCHANGE)) {
        errno = EINVAL;
        return -1;
    }
    const std::string target = to;
    if (!g_refused_ending.empty() && target.ends_with(g_refused_ending)) {
        errno = EACCES;
        return -1;
    }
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
    void TearDown() override {
        g_backup_names = Backup_Names::as_they_are;
        g_no_exchange = false;
        g_no_links = false;
        g_kill_at = 0;
        g_failing_fstat = 0;
        g_failing_sync = Failing_Sync::none;
        g_refused_ending.clear();
    }
    void Expect_No_Temporary_File() {
        for (const auto& [name, bytes] : Snapshot(folder.Path()))
            EXPECT_FALSE(name.ends_with(u8".part")) << std::string(name.begin(), name.end());
    }

    Temp_Folder folder;
};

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
        EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::write_failed);
        EXPECT_EQ(outcome.report.failure.error, std::make_error_code(std::errc::no_space_on_device));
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
    EXPECT_TRUE(outcome.result) << Describe(outcome.report.failure);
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
        EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::input_unreadable);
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
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::read_failed);
    // The line that runs over the first 64 KiB block.
    EXPECT_EQ(outcome.report.failure.line, 64u * 1024u / 76u + 1u);
    EXPECT_EQ(outcome.report.failure.error, std::make_error_code(std::errc::is_a_directory));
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
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::backup_names_taken);
    EXPECT_EQ(Read_Bytes(output), kOld);
    EXPECT_EQ(Read_Bytes(first), "an earlier run's backup");
    EXPECT_EQ(Backups_In(folder.Path()).size(), 1u);
    Expect_No_Temporary_File();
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
        EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::backup_failed);
        EXPECT_EQ(g_backup_attempts.size(), 1u);
        EXPECT_EQ(Read_Bytes(output), kOld);
        EXPECT_TRUE(Backups_In(folder.Path()).empty());
        Expect_No_Temporary_File();
    }
}

// A link is followed: it stays a link, and the file it leads to is backed
// up (under its own name) and replaced, or created when the link dangles.
TEST_F(Linux_Fault, OutputThroughSymbolicLinks) {
    const auto input = folder.Name(u8"app.hex");
    Write_Bytes(input, Records(4, 16));
    const auto elsewhere = folder.Path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    const auto link = folder.Path() / "app.bin";
    const auto target = elsewhere / "target.bin";

    const struct {
        const char* what;
        std::filesystem::path link_text;
        bool target_exists;
    } cases[] = {
        {"absolute link", target, true},
        {"relative link", "elsewhere/target.bin", true},
        {"dangling link", target, false},
        {"link to a link", "second.bin", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Backup_Name::Testing::Reset();
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directory(elsewhere);
        std::filesystem::remove(link);
        std::filesystem::remove(folder.Path() / "second.bin");
        std::filesystem::create_symlink(target, folder.Path() / "second.bin");
        std::filesystem::create_symlink(c.link_text, link);
        if (c.target_exists) Write_Bytes(target.u8string(), kOld);

        const auto outcome = Convert(input, link.u8string());
        ASSERT_TRUE(outcome.result) << Describe(outcome.report.failure);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), c.link_text);
        EXPECT_EQ(Read_Bytes(target.u8string())->size(), 64u);
        EXPECT_TRUE(Backups_In(folder.Path()).empty());
        const auto backups = Backups_In(elsewhere);
        if (c.target_exists) {
            ASSERT_EQ(backups.size(), 1u);
            EXPECT_EQ((elsewhere / backups.front()).u8string(), First_Backup_Name(target.u8string()));
            EXPECT_EQ(Read_Bytes((elsewhere / backups.front()).u8string()), kOld);
        } else {
            EXPECT_TRUE(backups.empty());
        }
    }

    // A link to a folder is a folder: refused, nothing moved.
    std::filesystem::remove(link);
    std::filesystem::create_directory_symlink(elsewhere, link);
    const auto before = Snapshot(elsewhere);
    const auto outcome = Convert(input, link.u8string());
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::output_unwritable);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Snapshot(elsewhere), before);
}

// Where the folder cannot swap two names, the earlier image still reaches
// its backup and the new one its name.
TEST_F(Linux_Fault, FolderWithoutExchange) {
    g_no_exchange = true;
    const auto input = folder.Name(u8"app.hex");
    Write_Bytes(input, Records(4, 16));
    const auto output = folder.Name(u8"app.bin");
    // With hard links (bindfs, many FUSE mounts) and without (FAT, some network shares).
    for (const bool links : {true, false}) {
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(links ? "links, " : "no links, ") + (earlier ? "over an earlier image" : "a new name"));
            Remove_Everything_In(folder.Path());
            Write_Bytes(input, Records(4, 16));
            g_no_links = !links;
            Backup_Name::Testing::Reset();
            if (earlier) Write_Bytes(output, kOld);
            const auto outcome = Convert(input, output);
            ASSERT_TRUE(outcome.result) << Describe(outcome.report.failure);
            EXPECT_EQ(Read_Bytes(output)->size(), 64u);
            if (earlier) {
                EXPECT_EQ(Read_Bytes(First_Backup_Name(output)), kOld);
            }
            Expect_No_Temporary_File();
        }
    }
}

// Without RENAME_EXCHANGE, a crash (SIGKILL) after any step of placing
// leaves the name holding the earlier image or the new one, never nothing,
// and the earlier image is never lost: the earlier image gets its backup
// name as a second link, then rename(2) replaces the name in one step.
TEST_F(Linux_Fault, CrashWhilePlacingWithoutExchange) {
    g_no_exchange = true;
    const auto input = folder.Name(u8"app.hex");
    const auto output = folder.Name(u8"app.bin");
    int crashes = 0;
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        Remove_Everything_In(folder.Path());
        Write_Bytes(input, Records(4, 16));
        Write_Bytes(output, kOld);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_kill_at = step;
            Backup_Name::Testing::Reset();
            _exit(Convert(input, output).result ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const auto image = Read_Bytes(output);
        ASSERT_TRUE(image.has_value()) << "the name stood empty";
        EXPECT_TRUE(*image == kOld || image->size() == 64u);
        bool old_kept = *image == kOld;
        for (const auto& [name, bytes] : Snapshot(folder.Path()))
            if (bytes == kOld) old_kept = true;
        EXPECT_TRUE(old_kept) << "the earlier image was lost";
        if (!WIFSIGNALED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(image->size(), 64u);
            break;
        }
        ++crashes;
    }
    EXPECT_GE(crashes, 2) << "the kill never came between two steps";
}

// Syncing the image fails: nothing is placed. Syncing the folder fails
// after the renames: the failure says where both images are, and both stay.
TEST_F(Linux_Fault, SyncFails) {
    const auto input = folder.Name(u8"app.hex");
    Write_Bytes(input, Records(4, 16));
    const auto output = folder.Name(u8"app.bin");
    Write_Bytes(output, kOld);

    g_failing_sync = Failing_Sync::file;
    const auto before = Snapshot(folder.Path());
    auto outcome = Convert(input, output);
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::write_failed);
    EXPECT_EQ(outcome.report.failure.error, std::make_error_code(std::errc::io_error));
    EXPECT_EQ(Snapshot(folder.Path()), before);

    g_failing_sync = Failing_Sync::folder;
    outcome = Convert(input, output);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::sync_failed);
    EXPECT_EQ(outcome.report.backup, First_Backup_Name(output));
    EXPECT_EQ(Read_Bytes(output)->size(), 64u);
    EXPECT_EQ(Read_Bytes(outcome.report.backup), kOld);
    Expect_No_Temporary_File();
}

// One image a region: a failure before all are complete leaves nothing; a
// failure while they take their names says which are in place already.
// What the system said is the reason given: an input whose kind cannot be
// told (fstat failing) is not "neither a file nor a pipe".
TEST_F(Linux_Fault, InputKindUnknown) {
    const auto input = folder.Name(u8"app.hex");
    Write_Bytes(input, Records(4, 16));
    struct stat status {};
    ASSERT_EQ(stat(reinterpret_cast<const char*>(input.c_str()), &status), 0);
    g_failing_fstat = status.st_ino;
    const auto outcome = Convert(input, folder.Name(u8"app.bin"));
    g_failing_fstat = 0;
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::input_unreadable);
    EXPECT_EQ(Describe(outcome.report.failure, {u8"app.hex", u8"app.bin"}), "app.hex: cannot open: Input/output error");
}

// A split is one conversion: complete before any image takes its name, and
// all names taken or none.
TEST_F(Linux_Fault, SplitImagesPlacedOnlyWhenAllAreComplete) {
    const auto input = folder.Name(u8"app.hex");
    Write_Bytes(input, Record(0, 0, {0x00, 0xAA}) + "\n" + Record(0, 4, {0xFF, 0xFF}) + "\n" +
                           Record(0xFFF0, 0, {0x00, 0xBB}) + "\n" + Record(0, 1, {}) + "\n");
    const auto output = folder.Name(u8"app.bin");
    const auto first = folder.Name(u8"app@00000000.bin");
    const auto second = folder.Name(u8"app@FFFFFFF0.bin");
    Write_Bytes(first, kOld);
    const Conversion_Settings options = Split(output);

    g_failing_sync = Failing_Sync::file;
    const auto before = Snapshot(folder.Path());
    auto outcome = Convert(input, output, nullptr, options);
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::write_failed);
    EXPECT_EQ(outcome.report.failure.file, first);
    EXPECT_TRUE(outcome.report.placed.empty());
    EXPECT_EQ(Snapshot(folder.Path()), before);

    // The second refused while placing: the first, already placed, is taken
    // back, its earlier image under its name again and no backup left.
    g_failing_sync = Failing_Sync::none;
    g_refused_ending = "@FFFFFFF0.bin";
    outcome = Convert(input, output, nullptr, options);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.report.failure.file, second);
    EXPECT_TRUE(outcome.report.placed.empty());
    EXPECT_EQ(Snapshot(folder.Path()), before);
    EXPECT_EQ(Read_Bytes(first), kOld);

    // Both placed, their folder synced once; when that sync fails, both are
    // taken back and neither is reported placed.
    g_refused_ending.clear();
    g_folder_syncs = 0;
    outcome = Convert(input, output, nullptr, options);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.report.placed.size(), 2u);
    EXPECT_EQ(g_folder_syncs, 1);
    Write_Bytes(first, kOld);
    std::filesystem::remove(second);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().extension() == ".BAK") std::filesystem::remove(entry.path());
    g_failing_sync = Failing_Sync::folder;
    outcome = Convert(input, output, nullptr, options);
    EXPECT_EQ(outcome.report.failure.kind, Failure_Kind::sync_failed);
    EXPECT_EQ(outcome.report.failure.file, first);
    EXPECT_TRUE(outcome.report.placed.empty());
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

}  // namespace
