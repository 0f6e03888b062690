#include "Library_Loader.h"

#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <string>

namespace Library_Loader {

namespace {

// What the last failure was about, with the system's reason.
std::wstring g_concerned;
DWORD g_code = ERROR_SUCCESS;

// The folder of the running program, or of the system, with the name joined.
std::wstring In_Folder(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() ? std::wstring() : folder + L"\\" + name;
}

// A module's file, however long its path.
std::wstring Module_Path(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring Program_Folder() {
    const std::wstring path = Module_Path(nullptr);
    return path.substr(0, path.find_last_of(L"\\/"));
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
    g_concerned = In_Folder(Program_Folder(), name) + L" (or " + In_Folder(System_Folder(), name) + L")";
    if (HMODULE library =
            LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32))
        return library;
    g_code = GetLastError();
    // A system without these flags (Windows 7 before KB2533623) refuses
    // them: the same two folders, by full path.
    if (g_code != ERROR_INVALID_PARAMETER) return nullptr;
    for (const std::wstring& path : {In_Folder(Program_Folder(), name), In_Folder(System_Folder(), name)}) {
        if (path.empty()) continue;
        if (HMODULE library = LoadLibraryW(path.c_str())) return library;
        g_code = GetLastError();
    }
    return nullptr;
}

Function Find(void* library, const char* export_name) {
    FARPROC address = GetProcAddress(static_cast<HMODULE>(library), export_name);
    if (!address) {
        g_code = GetLastError();
        g_concerned = Module_Path(static_cast<HMODULE>(library)) + L": " + std::filesystem::path(export_name).wstring();
    }
    return reinterpret_cast<Function>(address);
}

std::string Last_Error() {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   g_code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = text ? text : L"error " + std::to_wstring(g_code);
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' ' ||
                               reason.back() == L'.'))
        reason.pop_back();
    const std::u8string utf8 = std::filesystem::path(g_concerned + L": " + reason).u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace Library_Loader
