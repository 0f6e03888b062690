#include "File_Support.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace File_Support {

File Open(const std::filesystem::path& path, const char* mode) {
    return File(std::fopen(path.c_str(), mode));
}

Rename_Result Rename_No_Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // rename(2) replaces a taken name silently; RENAME_NOREPLACE refuses.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Rename_Result::renamed;
    if (errno == EEXIST) return Rename_Result::target_exists;
    if (errno != EINVAL && errno != ENOSYS) return Rename_Result::failed;

    // A file system without RENAME_NOREPLACE: link(2) refuses a taken name too.
    if (link(from.c_str(), to.c_str()) != 0)
        return errno == EEXIST ? Rename_Result::target_exists : Rename_Result::failed;
    if (unlink(from.c_str()) != 0) {
        unlink(to.c_str());
        return Rename_Result::failed;
    }
    return Rename_Result::renamed;
}

}  // namespace File_Support
