/*
 * Counts the files matching a name or pattern, without folders, hidden or system files; no match
 * gives zero.
 */
#include "File_Lookup.h"

#include <windows.h>

#include "Wide_Text.h"

std::size_t Find_File_Lookup::Count_Ordinary_Files(const std::u8string& name) {
    if (name.empty()) return 0;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(Wide_Text::From_Utf8(name).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    std::size_t count = 0;
    // The opening call already delivered the first match, so it is tested before advancing.
    do {
        if ((found.dwFileAttributes & kNotOrdinary) == 0) ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}
