#include "Library_Loader.h"

#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <string>

namespace Library_Loader {

namespace {

// The folder of the running program, or of the system, with the name joined.
std::wstring In_Folder(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() ? std::wstring() : folder + L"\\" + name;
}

std::wstring Program_Folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path.substr(0, path.find_last_of(L"\\/"));
        }
        path.resize(path.size() * 2);
    }
}

std::wstring System_Folder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

}  // namespace

void* Load(const std::u8string& file_name) {
    // Only the program's folder and the system folder: never the current
    // folder, which the open-file dialog moves to wherever the HEX files
    // are, nor PATH, so that a Plemondra.dll planted there is never run.
    // SetDllDirectory(L"") would not do: Wine keeps searching the current
    // folder after it.
    const std::wstring name = std::filesystem::path(file_name).wstring();
    if (HMODULE library =
            LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32))
        return library;
    // A system without these flags (Windows 7 before KB2533623) refuses
    // them: the same two folders, by full path.
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    for (const std::wstring& path : {In_Folder(Program_Folder(), name), In_Folder(System_Folder(), name)}) {
        if (path.empty()) continue;
        if (HMODULE library = LoadLibraryW(path.c_str())) return library;
    }
    return nullptr;
}

Function Find(void* library, const char* export_name) {
    FARPROC address = GetProcAddress(static_cast<HMODULE>(library), export_name);
    return reinterpret_cast<Function>(address);
}

}  // namespace Library_Loader
