/*
 * Leaves wildcard matching to FindFirstFileW and filters its results by attributes; folders are
 * likewise told by attributes.
 */
#include "File_Search.h"

#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "File_Support.h"

namespace File_Support {

std::size_t Count_Ordinary_Files(const std::u8string& name) {
    if (name.empty()) return 0;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(Path_Of(name).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    std::size_t count = 0;
    // The search call has already filled in the first match, so it is tested before the next is
    // fetched.
    do {
        if ((found.dwFileAttributes & kNotOrdinary) == 0) ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

bool Is_Folder(const std::u8string& path) {
    const DWORD attributes = GetFileAttributesW(Path_Of(path).c_str());
    // The failure value has every bit set and would pass the folder test alone.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace File_Support
