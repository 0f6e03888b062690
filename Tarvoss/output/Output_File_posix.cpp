#include "Output_File.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "Backup_Name.h"
#include "File_Support.h"
#include "Temporary_Name.h"
#include "Unfinished_Files.h"

namespace {

using File_Support::Rename_Result;

constexpr int kMostLinks = 40;  // the kernel's own limit
constexpr int kTemporaryNames = 100;

std::error_code System_Error(int code) { return {code, std::generic_category()}; }

Convert_Report Failed(Convert_Failure failure, std::error_code error = File_Support::Last_Error()) {
    Convert_Report report;
    report.failure = failure;
    report.error = error;
    return report;
}

// "/proc/<this process>/fd/N" or ".../task/<thread>/fd/N", as realpath(3)
// spells /proc/self/fd/N and /proc/thread-self/fd/N: N.
std::optional<int> Own_Descriptor(const std::string& path) {
    std::string_view rest = path;
    const auto take = [&rest](std::string_view text) {
        if (!rest.starts_with(text)) return false;
        rest.remove_prefix(text.size());
        return true;
    };
    const auto number = [&rest]() -> std::optional<long> {
        const auto digits = rest.substr(0, rest.find('/'));
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(digits.size());
        return std::stol(std::string(digits));
    };
    if (!take("/proc/") || number() != getpid()) return std::nullopt;
    if (take("/task/") && (!number() || rest.empty())) return std::nullopt;
    if (!take("/fd/")) return std::nullopt;
    const auto descriptor = number();
    if (!descriptor || !rest.empty()) return std::nullopt;
    return static_cast<int>(*descriptor);
}

// Where the image of a name goes once symbolic links are followed.
struct Target {
    enum class Kind { file, device, descriptor } kind = Kind::file;
    std::filesystem::path path;  // the file (links followed) or the device
    int descriptor = -1;         // Kind::descriptor: one of this process's own
};

Convert_Report Resolve(const std::filesystem::path& name, Target& target) {
    std::filesystem::path current = name;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        const auto file = current.filename();
        if (file.empty() || file == "." || file == "..") return Failed(Convert_Failure::output_unwritable, System_Error(EISDIR));
        auto folder = current.parent_path();
        if (folder.empty()) folder = ".";
        // The folder's own links resolved, so /dev/fd/1 shows as /proc/<pid>/fd/1.
        char* real = realpath(folder.c_str(), nullptr);
        if (!real) return Failed(Convert_Failure::output_unwritable);
        const std::filesystem::path full = std::filesystem::path(real) / file;
        std::free(real);

        if (const auto descriptor = Own_Descriptor(full.native())) {
            target = {Target::Kind::descriptor, full, *descriptor};
            return {};
        }
        struct stat status {};
        const bool exists = lstat(full.c_str(), &status) == 0;
        if (!exists && errno != ENOENT) return Failed(Convert_Failure::output_unwritable);
        if (exists && S_ISLNK(status.st_mode)) {
            std::error_code error;
            const auto link = std::filesystem::read_symlink(full, error);
            if (error) return Failed(Convert_Failure::output_unwritable, error);
            current = link.is_absolute() ? link : full.parent_path() / link;
            continue;
        }
        if (exists && S_ISDIR(status.st_mode)) return Failed(Convert_Failure::output_unwritable, System_Error(EISDIR));
        // Names stay as the user wrote them until a link leads elsewhere.
        target.path = hop == 0 ? name : full;
        target.kind = !exists || S_ISREG(status.st_mode) ? Target::Kind::file : Target::Kind::device;
        return {};
    }
    return Failed(Convert_Failure::output_unwritable, System_Error(ELOOP));
}

std::filesystem::path Folder_Of(const std::filesystem::path& file) {
    const auto folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

bool Exchange(const std::filesystem::path& a, const std::filesystem::path& b) {
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

struct Output_File::State {
    int descriptor = -1;
    bool temporary = false;
    bool placed = false;
    bool backup_shortened = false;  // the image's name was cut to make its backup name fit
    std::filesystem::path target;  // the name the image takes, links followed
    std::filesystem::path part;    // the temporary file, while it is ours
    ino_t part_inode = 0;
    Unfinished_Files::Entry entry;

    ~State() {
        if (descriptor >= 0) close(descriptor);
        Unfinished_Files::Hold hold;
        if (temporary && !part.empty()) unlink(part.c_str());
        entry.Unregister();
    }

    Convert_Report Create_Temporary();
    Convert_Report Exchange_Into_Place(std::u8string& backup);
    Convert_Report Rename_Into_Place(std::u8string& backup);
    Convert_Report Place_Under_Lock(std::u8string& backup);
    Convert_Report Sync_Folder(const std::u8string& backup);
    // Gives up the temporary file's name: from now on it is not ours to remove.
    void Release_Part() {
        entry.Unregister();
        part.clear();
    }
};

bool Output_File::Backup_Shortened() const { return state_ && state_->backup_shortened; }

Output_File::Output_File() = default;
Output_File::~Output_File() = default;
Output_File::Output_File(Output_File&&) noexcept = default;
Output_File& Output_File::operator=(Output_File&&) noexcept = default;

Convert_Report Output_File::State::Create_Temporary() {
    const auto folder = target.parent_path();
    for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
        const auto name = folder / Temporary_Name();
        // Registered in the same breath, so an interrupt never leaves it behind.
        Unfinished_Files::Hold hold;
        const int opened = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (opened < 0) {
            if (errno == EEXIST) continue;
            return Failed(Convert_Failure::output_unwritable);
        }
        descriptor = opened;
        temporary = true;
        part = name;
        entry.Register(part);
        struct stat status {};
        if (fstat(descriptor, &status) == 0) part_inode = status.st_ino;
        return {};
    }
    return Failed(Convert_Failure::output_unwritable, System_Error(EEXIST));
}

Convert_Report Output_File::Open(const std::filesystem::path& name) {
    state_ = std::make_unique<State>();
    Target target;
    if (auto failed = Resolve(name, target); failed.failure != Convert_Failure::none) return failed;
    state_->target = target.path;
    switch (target.kind) {
        case Target::Kind::descriptor:
            state_->descriptor = fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0);
            break;
        case Target::Kind::device:
            state_->descriptor = open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            break;
        case Target::Kind::file: return state_->Create_Temporary();
    }
    if (state_->descriptor < 0) return Failed(Convert_Failure::output_unwritable);
    return {};
}

Convert_Report Output_File::Open_Standard_Output() {
    state_ = std::make_unique<State>();
    state_->descriptor = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (state_->descriptor < 0) return Failed(Convert_Failure::output_unwritable);
    return {};
}

Convert_Report Output_File::Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(state_->descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Failed(Convert_Failure::write_failed);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

Convert_Report Output_File::Complete() {
    State& state = *state_;
    if (state.descriptor < 0) return {};
    if (state.temporary && fsync(state.descriptor) != 0) return Failed(Convert_Failure::write_failed);
    const int descriptor = std::exchange(state.descriptor, -1);
    if (close(descriptor) != 0 && errno != EINTR) return Failed(Convert_Failure::write_failed);
    return {};
}

Convert_Report Output_File::Place() {
    if (auto completed = Complete(); completed.failure != Convert_Failure::none) return completed;
    State& state = *state_;
    if (!state.temporary) return {};

    // No interrupt between the renames: the handler must never remove a
    // name that already holds the new image or the earlier one.
    Unfinished_Files::Hold hold;
    auto outcome = state.Exchange_Into_Place(backup_);
    state.placed = outcome.failure == Convert_Failure::none || outcome.failure == Convert_Failure::sync_failed;
    return outcome;
}

Convert_Report Output_File::Undo() {
    State& state = *state_;
    if (!state.placed) return {};
    Unfinished_Files::Hold hold;
    struct stat now {};
    // Only our own image is taken back: the name may hold another's by now.
    if (lstat(state.target.c_str(), &now) != 0 || now.st_ino != state.part_inode)
        return Failed(Convert_Failure::undo_failed, System_Error(EEXIST));
    const bool undone = backup_.empty() ? unlink(state.target.c_str()) == 0
                                        : rename(File_Support::Path_Of(backup_).c_str(), state.target.c_str()) == 0;
    if (!undone) return Failed(Convert_Failure::undo_failed);
    state.placed = false;
    backup_.clear();
    return state.Sync_Folder({});
}

Convert_Report Output_File::State::Exchange_Into_Place(std::u8string& backup) {
    const auto image_name = target.u8string();
    for (int attempt = 0;; ++attempt) {
        if (Exchange(part, target)) break;
        if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) return Rename_Into_Place(backup);
        if (errno != ENOENT || attempt == kTemporaryNames) return Failed(Convert_Failure::backup_failed);
        // Nothing under the name yet: take it, unless another conversion just did.
        std::error_code error;
        switch (File_Support::Rename_No_Replace(part, target, error)) {
            case Rename_Result::renamed: Release_Part(); return Sync_Folder(backup);
            case Rename_Result::target_exists: continue;
            case Rename_Result::failed: return Failed(Convert_Failure::place_failed, error);
        }
    }

    // The temporary name now holds what was under the name; a folder or a
    // link that appeared there meanwhile goes straight back.
    struct stat swapped {};
    const bool seen = lstat(part.c_str(), &swapped) == 0;
    if (!seen || !S_ISREG(swapped.st_mode)) {
        const auto error = !seen ? File_Support::Last_Error() : System_Error(S_ISDIR(swapped.st_mode) ? EISDIR : EEXIST);
        if (Exchange(part, target)) return Failed(Convert_Failure::place_failed, error);
        Release_Part();
        return Failed(Convert_Failure::backup_failed, error);
    }
    const auto earlier = part;
    Release_Part();
    const auto move = Backup_Name::Move_To_Backup(image_name, [&](const std::filesystem::path& name, std::error_code& error) {
        return File_Support::Rename_No_Replace(earlier, name, error);
    });
    if (move.result != Rename_Result::renamed) {
        // The earlier image goes back under its name; ours, now under the
        // temporary name, is removed only if it still is ours.
        auto failed = Failed(move.result == Rename_Result::target_exists ? Convert_Failure::backup_names_taken
                                                                        : Convert_Failure::backup_failed,
                             move.error);
        failed.backup = move.name;
        if (Exchange(earlier, target)) {
            struct stat ours {};
            if (lstat(earlier.c_str(), &ours) == 0 && ours.st_ino == part_inode) unlink(earlier.c_str());
        }
        return failed;
    }
    backup = move.name;
    backup_shortened = move.shortened;
    return Sync_Folder(backup);
}

namespace {

// A second name for the earlier image, never replacing one that is taken;
// where the file system has no hard links (FAT, some network shares) the
// image is moved to that name instead, and moved says so.
Rename_Result Link_Or_Move(const std::filesystem::path& image, const std::filesystem::path& name, bool& moved,
                           std::error_code& error) {
    if (link(image.c_str(), name.c_str()) == 0) return Rename_Result::renamed;
    if (errno == EEXIST) return Rename_Result::target_exists;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS) {
        error = File_Support::Last_Error();
        return Rename_Result::failed;
    }
    moved = true;
    return File_Support::Rename_No_Replace(image, name, error);
}

}  // namespace

// Where the folder cannot swap two names: the earlier image gets its backup
// name as a second link (which never replaces a taken name), then the new
// image takes the name by rename(2), which replaces it in one step, so the
// name holds the earlier image or the new one at every instant. Without
// hard links the earlier image is moved to its backup name first, and a
// crash between the two steps leaves the name empty. Other conversions wait
// on a lock of the folder meanwhile.
Convert_Report Output_File::State::Rename_Into_Place(std::u8string& backup) {
    const int folder = open(Folder_Of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || flock(folder, LOCK_EX) != 0) {
        auto failed = Failed(Convert_Failure::place_failed);
        if (folder >= 0) close(folder);
        return failed;
    }
    Convert_Report outcome = Place_Under_Lock(backup);
    close(folder);
    return outcome;
}

Convert_Report Output_File::State::Place_Under_Lock(std::u8string& backup) {
    const auto image_name = target.u8string();
    // Someone outside the lock keeps taking the name: give up in the end.
    for (int attempt = 0; attempt <= kTemporaryNames; ++attempt) {
        struct stat status {};
        if (lstat(target.c_str(), &status) != 0) {
            if (errno != ENOENT) return Failed(Convert_Failure::place_failed);
            std::error_code error;
            switch (File_Support::Rename_No_Replace(part, target, error)) {
                case Rename_Result::renamed: Release_Part(); return Sync_Folder(backup);
                case Rename_Result::target_exists: continue;
                case Rename_Result::failed: return Failed(Convert_Failure::place_failed, error);
            }
        }
        if (!S_ISREG(status.st_mode))
            return Failed(Convert_Failure::place_failed, System_Error(S_ISDIR(status.st_mode) ? EISDIR : EEXIST));
        bool moved = false;
        const auto kept = Backup_Name::Move_To_Backup(image_name, [&](const std::filesystem::path& name, std::error_code& error) {
            return Link_Or_Move(target, name, moved, error);
        });
        if (kept.result != Rename_Result::renamed) {
            auto failed = Failed(kept.result == Rename_Result::target_exists ? Convert_Failure::backup_names_taken
                                                                            : Convert_Failure::backup_failed,
                                 kept.error);
            failed.backup = kept.name;
            return failed;
        }
        const auto kept_path = File_Support::Path_Of(kept.name);
        if (!moved) {
            if (rename(part.c_str(), target.c_str()) == 0) {
                Release_Part();
                backup = kept.name;
                backup_shortened = kept.shortened;
                return Sync_Folder(backup);
            }
            auto failed = Failed(Convert_Failure::place_failed);
            // The second name goes again; the earlier image keeps its own.
            if (unlink(kept_path.c_str()) != 0) failed.backup = kept.name;
            return failed;
        }
        std::error_code error;
        const auto taken = File_Support::Rename_No_Replace(part, target, error);
        if (taken == Rename_Result::renamed) {
            Release_Part();
            backup = kept.name;
            backup_shortened = kept.shortened;
            return Sync_Folder(backup);
        }
        // The earlier image back where it was, if the name is still free.
        std::error_code ignored;
        const bool returned = File_Support::Rename_No_Replace(kept_path, target, ignored) == Rename_Result::renamed;
        if (taken == Rename_Result::failed) {
            auto failed = Failed(Convert_Failure::place_failed, error);
            if (!returned) {
                failed.backup = kept.name;
                failed.moved_to_backup = true;
            }
            return failed;
        }
        // Someone outside the lock took the name meanwhile: that one goes to a backup too.
        if (!returned) backup = kept.name;
    }
    return Failed(Convert_Failure::place_failed, System_Error(EEXIST));
}

Convert_Report Output_File::State::Sync_Folder(const std::u8string& backup) {
    const int folder = open(Folder_Of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A file system that cannot sync a folder says EINVAL: nothing more to do there.
    const bool synced = folder >= 0 && (fsync(folder) == 0 || errno == EINVAL || errno == ENOTSUP);
    if (synced) {
        close(folder);
        return {};
    }
    auto failed = Failed(Convert_Failure::sync_failed);
    failed.backup = backup;
    if (folder >= 0) close(folder);
    return failed;
}

namespace Output_File_Testing {
void Refuse_Read_Only_Like_Windows(bool) {}
}  // namespace Output_File_Testing
