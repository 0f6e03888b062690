/*
 * Counts the regular files a name matches by splitting it at the last slash, reading that folder
 * and testing each entry against the last part. A folder part with * or ? in it is opened as it
 * stands. File types come from stat, so a symbolic link counts as what it leads to.
 */
#include "File_Search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "text/Text_Support.h"

namespace {

bool Is_Regular(const std::u8string& path) {
    struct stat status {};
    return ::stat(reinterpret_cast<const char*>(path.c_str()), &status) == 0 && S_ISREG(status.st_mode);
}

struct Directory_Closer {
    void operator()(DIR* directory) const noexcept { ::closedir(directory); }
};

}  // namespace

namespace File_Support {

bool Wildcard_Match(std::u8string_view pattern, std::u8string_view name) {
    // Greedy with one backtrack point: the last * seen.
    std::size_t p = 0, n = 0;
    // star is the pattern position just after the last *, resume the place in the name up to which
    // that * reaches.
    std::size_t star = std::u8string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u8'*') {
            star = ++p;
            resume = n;
        } else if (p < pattern.size() && pattern[p] == u8'?') {
            ++p;
            n += Text_Support::Character_Size(name.substr(n));
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (star != std::u8string_view::npos) {
            // The * takes in one more character and matching restarts behind it: for *ab against
            // aab, b fails on the second a, resume goes from 0 to 1, and ab then matches the rest.
            p = star;
            resume += Text_Support::Character_Size(name.substr(resume));
            n = resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u8'*') ++p;
    return p == pattern.size();
}

std::size_t Count_Ordinary_Files(const std::u8string& name) {
    const auto slash = name.rfind(u8'/');
    // The slash stays with the folder, so an entry's name can simply be appended: bin/a*.hex gives
    // bin/ and a*.hex.
    const std::u8string folder = slash == std::u8string::npos ? std::u8string() : name.substr(0, slash + 1);
    const std::u8string own_name = slash == std::u8string::npos ? name : name.substr(slash + 1);
    if (own_name.empty() || own_name.front() == u8'.') return 0;

    if (own_name.find_first_of(u8"*?") == std::u8string::npos) return Is_Regular(name) ? 1 : 0;

    const std::u8string opened = folder.empty() ? std::u8string(u8".") : folder;
    std::unique_ptr<DIR, Directory_Closer> directory(::opendir(reinterpret_cast<const char*>(opened.c_str())));
    if (!directory) return 0;
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::u8string_view entry_name(reinterpret_cast<const char8_t*>(entry->d_name));
        if (entry_name.empty() || entry_name.front() == u8'.') continue;
        if (!Wildcard_Match(own_name, entry_name)) continue;
        if (Is_Regular(folder + std::u8string(entry_name))) ++count;
    }
    return count;
}

bool Is_Folder(const std::u8string& path) {
    struct stat status {};
    return ::stat(reinterpret_cast<const char*>(path.c_str()), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace File_Support
