// A file's identity on Windows: its volume's serial number and its file
// index, for the two win32 files of os/ that compare or name files by it.
#ifndef TARVOSS_OS_FILE_IDENTITY_WIN32_H
#define TARVOSS_OS_FILE_IDENTITY_WIN32_H

#include <windows.h>

#include <filesystem>

namespace File_Identity {

// Opened for nothing but its identity, sharing everything: a conversion
// beside this one may replace the file meanwhile.
inline bool Of(const std::filesystem::path& path, BY_HANDLE_FILE_INFORMATION& identity) {
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &identity);
    CloseHandle(file);
    return known;
}

inline bool Same(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace File_Identity

#endif
