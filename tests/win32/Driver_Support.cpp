#include "Driver_Support.h"

#include <cstdio>
#include <stdexcept>
#include <thread>

namespace Driver {

void Fail(const std::wstring& what) {
    // As UTF-8 bytes: the C runtime's wide output stops at the first Chinese character.
    const std::wstring line = L"FAIL: " + what + L"\n";
    std::string utf8(line.size() * 3, '\0');
    utf8.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                                             utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                                             nullptr)));
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
    throw std::runtime_error("check failed");
}

void Check(bool condition, const std::wstring& what) {
    if (!condition) Fail(what);
}

namespace {

// Control characters shown, so a message's CR LF and trailing spaces are visible.
std::wstring Shown(const std::wstring& text) {
    std::wstring shown = L"\"";
    for (wchar_t character : text) {
        if (character == L'\r') shown += L"\\r";
        else if (character == L'\n') shown += L"\\n";
        else shown += character;
    }
    return shown + L"\"";
}

}  // namespace

void Check_Equal(const std::wstring& actual, const std::wstring& expected, const std::wstring& what) {
    if (actual != expected) Fail(what + L": got " + Shown(actual) + L", expected " + Shown(expected));
}

void Check_Equal(long long actual, long long expected, const std::wstring& what) {
    if (actual != expected) {
        Fail(what + L": got " + std::to_wstring(actual) + L", expected " + std::to_wstring(expected));
    }
}

void Wait_For(const std::function<bool()>& condition, const std::wstring& what, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) Fail(L"timed out waiting for " + what);
        std::this_thread::sleep_for(50ms);
    }
}

std::wstring Class_Of(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result)) {
        Fail(L"no answer from window " + Class_Of(window) + L" to message " + std::to_wstring(message));
    }
    return static_cast<LRESULT>(result);
}

std::wstring Text_Of(HWND window) {
    // Empty for a window that has gone meanwhile, as dialogs do.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied)) {
        return {};
    }
    text.resize(copied);
    return text;
}

namespace {

struct Window_Search {
    DWORD process;
    const wchar_t* window_class;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect_Window(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<Window_Search*>(parameter);
    DWORD owner_process = 0;
    GetWindowThreadProcessId(window, &owner_process);
    if (owner_process == search.process && IsWindowVisible(window) && Class_Of(window) == search.window_class) {
        search.found.push_back(window);
    }
    return TRUE;
}

}  // namespace

std::vector<HWND> Top_Level_Windows(DWORD process, const wchar_t* window_class) {
    Window_Search search{process, window_class, {}};
    EnumWindows(Collect_Window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> found;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        found.push_back(child);
    }
    return found;
}

HWND Child_Of_Class(HWND parent, const wchar_t* window_class) {
    for (HWND child : Children(parent)) {
        if (Class_Of(child) == window_class) return child;
    }
    return nullptr;
}

Program::Program(const std::wstring& exe, const std::wstring& folder, const std::wstring& arguments) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"\"" + exe + L"\"";
    if (!arguments.empty()) command += L" " + arguments;
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &info_)) {
        Fail(L"cannot start " + exe + L" (error " + std::to_wstring(GetLastError()) + L")");
    }
    WaitForInputIdle(info_.hProcess, 15000);
}

Program::~Program() {
    if (!Has_Exited()) TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool Program::Has_Exited() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }

DWORD Program::Exit_Code() const {
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

LPARAM Program::Copy_In(const void* bytes, std::size_t size) const {
    void* copy = VirtualAllocEx(info_.hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    Check(copy != nullptr, L"memory in the program (error " + std::to_wstring(GetLastError()) + L")");
    SIZE_T written = 0;
    Check(WriteProcessMemory(info_.hProcess, copy, bytes, size, &written) && written == size,
          L"a copy into the program's memory");
    return reinterpret_cast<LPARAM>(copy);
}

std::wstring Folder_Of(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

std::vector<unsigned char> Read_File(const std::wstring& path) {
    std::vector<unsigned char> bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        int byte = 0;
        while ((byte = std::fgetc(file)) != EOF) bytes.push_back(static_cast<unsigned char>(byte));
        std::fclose(file);
    }
    return bytes;
}

void Write_File(const std::wstring& path, const std::string& bytes) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    Check(file != nullptr, L"cannot create " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace Driver
