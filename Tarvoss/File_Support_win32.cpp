/*
 * Opens and renames files through Windows' wide-character calls, so paths never pass through the
 * ANSI code page.
 */
#include "File_Support.h"

#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace File_Support {

File Open(const std::filesystem::path& path, const char* mode) {
    // _wfopen wants the mode wide too; widening char by char is enough for ASCII modes such as
    // "rb".
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return File(_wfopen(path.c_str(), wide_mode.c_str()));
}

Rename_Result Rename_No_Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING a taken name fails.
    if (MoveFileExW(from.c_str(), to.c_str(), 0)) return Rename_Result::renamed;
    // Read straight away, before another system call can overwrite it.
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Rename_Result::target_exists;
    return Rename_Result::failed;
}

}  // namespace File_Support
