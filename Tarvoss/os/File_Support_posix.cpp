/*
 * Answers the file questions with POSIX calls on streams, descriptors and paths. Failures come
 * back as null, false, an empty optional or an error built from errno, so Last_Error must be
 * called before another call can overwrite errno.
 */
#include "File_Support.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace File_Support {

File Open(const std::filesystem::path& path, const char* mode) {
    return File(std::fopen(path.c_str(), mode));
}

File Open_Standard_Input() {
    // The duplicate shares its read position with descriptor 0, and is closed on exec so that no
    // started program inherits it.
    const int descriptor = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) return nullptr;
    File file(fdopen(descriptor, "rb"));
    // fdopen takes the descriptor over only when it succeeds; otherwise it would stay open.
    if (!file) close(descriptor);
    return file;
}

Input_Kind Kind_Of(std::FILE* input) {
    struct stat status {};
    if (fstat(fileno(input), &status) != 0) return {Input_Kind::Kind::unknown, 0, Last_Error()};
    if (S_ISREG(status.st_mode)) return {Input_Kind::Kind::file, static_cast<std::uint64_t>(status.st_size)};
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return {Input_Kind::Kind::stream, 0};
    // A device has no end to wait for, a folder no lines.
    return {};
}

std::optional<std::uint64_t> Position(std::FILE* input) {
    const off_t position = ftello(input);
    if (position < 0) return std::nullopt;
    return static_cast<std::uint64_t>(position);
}

bool Seek(std::FILE* input, std::uint64_t offset) {
    // Checked before the cast, as an offset beyond off_t's maximum would not survive it.
    return offset <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) &&
           fseeko(input, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool Is_Standard_Output(const std::filesystem::path& name) {
    struct stat output {};
    struct stat named {};
    // Equal device and inode numbers mean one file, whatever name leads to it.
    return fstat(STDOUT_FILENO, &output) == 0 && stat(name.c_str(), &named) == 0 && output.st_dev == named.st_dev &&
           output.st_ino == named.st_ino;
}

bool Same_File(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

std::error_code Last_Error() { return {errno, std::generic_category()}; }

Rename_Result Rename_No_Replace(const std::filesystem::path& from, const std::filesystem::path& to,
                                std::error_code& error) {
    // rename(2) replaces a taken name silently; RENAME_NOREPLACE refuses.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Rename_Result::renamed;
    if (errno == EEXIST) return Rename_Result::target_exists;
    // Only these two, for a flag or a call the system does not support, lead on to link; other
    // errors are final.
    if (errno != EINVAL && errno != ENOSYS) {
        error = Last_Error();
        return Rename_Result::failed;
    }

    // A file system without RENAME_NOREPLACE: link(2) refuses a taken name too.
    if (link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return Rename_Result::target_exists;
        error = Last_Error();
        return Rename_Result::failed;
    }
    if (unlink(from.c_str()) != 0) {
        // Saved first, since the next unlink may change errno. That one takes the new name away
        // again, so the file keeps only its old one.
        error = Last_Error();
        unlink(to.c_str());
        return Rename_Result::failed;
    }
    return Rename_Result::renamed;
}

}  // namespace File_Support
