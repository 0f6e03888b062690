#include "Window_Manager.h"

#include <windows.h>

#include <optional>
#include <string>

namespace {

// Wine's own setting, per program or for all: whether a window manager
// draws the frames (the default), or Wine itself.
std::optional<bool> Wine_Managed_Setting(const std::wstring& key) {
    wchar_t value[16] = {};
    DWORD size = sizeof value;
    // A missing value, another type or text too long for the buffer all count as not set.
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Managed", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value[0] == L'Y' || value[0] == L'y' || value[0] == L'T' || value[0] == L't' || value[0] == L'1';
}

}  // namespace

bool Window_Manager_Draws_The_Frame() {
    const HMODULE system = GetModuleHandleW(L"ntdll.dll");
    if (!system || !GetProcAddress(system, "wine_get_version")) return false;
    // The program's file, however long its path.
    std::wstring program(MAX_PATH, L'\0');
    DWORD length = 0;
    // A path cut to fit comes back as long as the buffer.
    while ((length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()))) == program.size())
        program.resize(program.size() * 2);
    program.resize(length);
    const std::wstring name = program.substr(program.find_last_of(L"\\/") + 1);
    if (const auto own = Wine_Managed_Setting(L"Software\\Wine\\AppDefaults\\" + name + L"\\X11 Driver")) return *own;
    return Wine_Managed_Setting(L"Software\\Wine\\X11 Driver").value_or(true);
}

