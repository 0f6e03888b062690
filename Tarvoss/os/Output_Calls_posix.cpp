#include "Output_Calls.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Output_Calls {

namespace {

// Resolve makes one pass more than this, so a chain of 40 links still resolves and a 41st gives
// ELOOP.
constexpr int kMostLinks = 40;  // the kernel's own limit

std::error_code System_Error(int code) { return {code, std::generic_category()}; }
std::error_code Last() { return File_Support::Last_Error(); }
int Descriptor(const Native_File& file) { return static_cast<int>(file.Value()); }

// "/proc/<this process>/fd/N" or ".../task/<thread>/fd/N", as realpath(3)
// spells /proc/self/fd/N and /proc/thread-self/fd/N: N.
std::optional<int> Own_Descriptor(const std::string& path) {
    // For process 812, "/proc/812/task/815/fd/1" loses "/proc/", "812", "/task/", "815" and "/fd/"
    // in turn, and the 1 left over is the answer. Another process's number, or text after the last
    // number, gives nullopt.
    std::string_view rest = path;
    const auto take = [&rest](std::string_view text) {
        if (!rest.starts_with(text)) return false;
        rest.remove_prefix(text.size());
        return true;
    };
    const auto number = [&rest]() -> std::optional<long> {
        const auto digits = rest.substr(0, rest.find('/'));
        // At most nine digits, so neither stol nor the cast to int below can overflow.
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

}  // namespace

std::error_code Native_File::Close() {
    if (value_ == kNone) return {};
    // The value is cleared before the close, so the destructor or a second Close cannot close a
    // number the system has since given to another file.
    const int descriptor = static_cast<int>(std::exchange(value_, kNone));
    // EINTR counts as closed: Linux has freed the descriptor by then, and a retry could hit
    // another file.
    if (close(descriptor) != 0 && errno != EINTR) return Last();
    return {};
}

std::error_code Resolve(const std::filesystem::path& name, Target& target) {
    std::filesystem::path current = name;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        const auto file = current.filename();
        if (file.empty() || file == "." || file == "..") return System_Error(EISDIR);
        auto folder = current.parent_path();
        if (folder.empty()) folder = ".";
        // The folder's own links resolved, so /dev/fd/1 shows as /proc/<pid>/fd/1.
        char* real = realpath(folder.c_str(), nullptr);
        if (!real) return Last();
        const std::filesystem::path full = std::filesystem::path(real) / file;
        std::free(real);

        // Asked before lstat, because the entry is itself a link: followed, it could lead to the
        // file the output was redirected to, which would pass for an ordinary target. On Linux
        // /dev/stdout takes two passes: its link leads to /proc/self/fd/1, whose folder realpath
        // spells with the process number, and the result is descriptor 1.
        if (const auto descriptor = Own_Descriptor(full.native())) {
            target = {Target::Kind::descriptor, full, *descriptor};
            return {};
        }
        struct stat status {};
        const bool exists = lstat(full.c_str(), &status) == 0;
        if (!exists && errno != ENOENT) return Last();
        if (exists && S_ISLNK(status.st_mode)) {
            std::error_code error;
            const auto link = std::filesystem::read_symlink(full, error);
            if (error) return error;
            // A relative link counts from the folder that holds it, not from the current folder. A
            // link to a name not taken yet ends the next pass as Kind::file.
            current = link.is_absolute() ? link : full.parent_path() / link;
            continue;
        }
        if (exists && S_ISDIR(status.st_mode)) return System_Error(EISDIR);
        // Names stay as the user wrote them until a link leads elsewhere.
        target.path = hop == 0 ? name : full;
        target.kind = !exists || S_ISREG(status.st_mode) ? Target::Kind::file : Target::Kind::device;
        return {};
    }
    return System_Error(ELOOP);
}

std::error_code Open_Straight(const Target& target, Native_File& file) {
    // A copy, so closing the Native_File leaves the process's own descriptor open. A device gets
    // neither O_CREAT nor O_TRUNC: it must exist already.
    const int opened = target.kind == Target::Kind::descriptor
                           ? fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0)
                           : open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) return Last();
    file.Take(opened, true);
    return {};
}

std::error_code Open_Standard_Output(Native_File& file) {
    const int opened = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (opened < 0) return Last();
    file.Take(opened, true);
    return {};
}

File_Support::Rename_Result Create_New(const std::filesystem::path& path, Native_File& file, std::error_code& error) {
    const int opened = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (opened >= 0) {
        file.Take(opened, true);
        // renamed is the success value here: the file was created and is open.
        return File_Support::Rename_Result::renamed;
    }
    if (errno == EEXIST) return File_Support::Rename_Result::target_exists;
    error = Last();
    return File_Support::Rename_Result::failed;
}

std::error_code Write_All(Native_File& file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(Descriptor(file), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Last();
        }
        // A write may take fewer bytes than offered: of 10 bytes with 4 written, the last 6 go
        // round again.
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code Sync_And_Close(Native_File& file, bool sync) {
    if (sync && fsync(Descriptor(file)) != 0) return Last();
    return file.Close();
}

std::uint64_t Identity_Of(const std::filesystem::path& path) {
    struct stat status {};
    // lstat, so a symbolic link is known by its own inode and not by its target's.
    return lstat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_ino) : 0;
}

Entry Entry_Of(const std::filesystem::path& path, std::error_code& error) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        // Missing comes back both for a free name and for a failure; only error tells them apart,
        // and it is not cleared here.
        if (errno != ENOENT) error = Last();
        return {};
    }
    if (S_ISREG(status.st_mode)) return {Entry::Kind::file, false};
    return {S_ISDIR(status.st_mode) ? Entry::Kind::folder : Entry::Kind::other, false};
}

Swap Exchange(const std::filesystem::path& a, const std::filesystem::path& b, std::error_code& error) {
    if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return Swap::swapped;
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) return Swap::unsupported;
    if (errno == ENOENT) return Swap::missing;
    error = Last();
    return Swap::failed;
}

Link Link_No_Replace(const std::filesystem::path& file, const std::filesystem::path& name, std::error_code& error) {
    if (link(file.c_str(), name.c_str()) == 0) return Link::linked;
    if (errno == EEXIST) return Link::taken;
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK || errno == ENOSYS)
        return Link::unsupported;
    error = Last();
    return Link::failed;
}

bool Rename_Over(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    error = Last();
    return false;
}

std::error_code Replaceable(const std::filesystem::path&) { return {}; }

bool Remove(const std::filesystem::path& path) { return unlink(path.c_str()) == 0; }

std::error_code Sync_Folder(const std::filesystem::path& folder) {
    const int opened = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return Last();
    // A file system that cannot sync a folder says EINVAL: nothing more to do there.
    const bool synced = fsync(opened) == 0 || errno == EINVAL || errno == ENOTSUP;
    // The reason is taken before close, which may overwrite errno.
    const auto error = synced ? std::error_code() : Last();
    close(opened);
    return error;
}

Placing_Lock::Placing_Lock(const std::filesystem::path& target) {
    auto folder = target.parent_path();
    if (folder.empty()) folder = ".";
    folder_ = folder;
    // flock holds on the folder's inode, which every spelling of it opens.
    const int opened = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0 || flock(opened, LOCK_EX) != 0) {
        error_ = Last();
        if (opened >= 0) close(opened);
        return;
    }
    lock_ = opened;
}

Placing_Lock::~Placing_Lock() {
    if (lock_ >= 0) close(static_cast<int>(lock_));
}

namespace Testing {
void Refuse_Read_Only_Like_Windows(bool) {}
}  // namespace Testing

}  // namespace Output_Calls
