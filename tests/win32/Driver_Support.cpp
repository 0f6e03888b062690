/*
 * Starts a program, finds and questions its windows from outside, and turns whatever goes wrong
 * into a printed line and an exception. Checks, timeouts and unanswered messages all end in Fail,
 * so code after them can rely on what they tested. Window messages go out with a time limit, so a
 * hung target cannot hang the caller. A Program owns its process and thread handles; its
 * destructor ends the process if it still runs, also when a failed check unwinds the stack.
 */
#include "Driver_Support.h"

#include <winternl.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

namespace Driver {

std::string Utf8(const std::wstring& text) {
    // Three bytes for each UTF-16 unit is the most UTF-8 needs: a surrogate pair reserves six and
    // takes four. The call returns the length really used, and the string is cut to it; empty text
    // gives zero and stays empty.
    std::string utf8(text.size() * 3, '\0');
    utf8.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                             utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                                             nullptr)));
    return utf8;
}

void Fail(const std::wstring& what) {
    // As UTF-8 bytes: the C runtime's wide output stops at the first Chinese character.
    const std::string line = Utf8(L"FAIL: " + what + L"\n");
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed before the throw, so the line is out even if the process ends abruptly afterwards.
    std::fflush(stdout);
    throw std::runtime_error(Utf8(what));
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

void Wait_For(const std::function<bool()>& condition, const std::wstring& what, std::chrono::milliseconds deadline,
              std::chrono::milliseconds interval) {
    // The condition is tested before the clock, so it gets at least one try even with a zero
    // deadline. Its own running time counts towards the deadline but is not cut short.
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) Fail(L"timed out waiting for " + what);
        std::this_thread::sleep_for(interval);
    }
}

std::wstring Class_Of(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window's answer comes back here, apart from the call's success, so an answer of zero is
    // not taken for a failure.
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
    // One more than the length, as WM_GETTEXT counts the terminating null in the buffer size but
    // not in its answer: for "Open" the length is 4, the buffer 5, the answer 4. The reported
    // length may exceed the real one, so the final resize goes by what was copied.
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
    // Returning TRUE keeps the enumeration going after a match, so further windows of the class
    // are collected too.
    return TRUE;
}

}  // namespace

std::vector<HWND> Top_Level_Windows(DWORD process, const wchar_t* window_class) {
    Window_Search search{process, window_class, {}};
    // EnumWindows returns after its last callback, so handing it the address of a local is sound.
    EnumWindows(Collect_Window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> found;
    // Walks direct children from the top of the Z order down; windows nested deeper are not
    // visited.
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
    // The quotes keep a path with spaces together as the program's first argument. The arguments
    // follow as given, so a caller must quote those that need it. A modifiable string is required,
    // since CreateProcessW may write into its command line.
    std::wstring command = L"\"" + exe + L"\"";
    if (!arguments.empty()) command += L" " + arguments;
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &info_)) {
        Fail(L"cannot start " + exe + L" (error " + std::to_wstring(GetLastError()) + L")");
    }
    // Lets the program finish starting before messages are sent to it. The result is not looked
    // at, so running past 15 seconds is no failure here.
    WaitForInputIdle(info_.hProcess, 15000);
}

Program::~Program() {
    if (!Has_Exited()) TerminateProcess(info_.hProcess, 99);
    // TerminateProcess only begins the ending; waiting gives the system time to release the
    // program's files and current folder before a test removes them.
    WaitForSingleObject(info_.hProcess, 5000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool Program::Has_Exited() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }

DWORD Program::Exit_Code() const {
    // While the program still runs, the system reports STILL_ACTIVE (259) as its code, so wait for
    // the exit before reading it.
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

// The address returned has meaning in the program's process, not in this one. The memory is not
// released here and lasts until the program ends, so a message handled late still finds it.
LPARAM Program::Copy_In(const void* bytes, std::size_t size) const {
    void* copy = VirtualAllocEx(info_.hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    Check(copy != nullptr, L"memory in the program (error " + std::to_wstring(GetLastError()) + L")");
    SIZE_T written = 0;
    Check(WriteProcessMemory(info_.hProcess, copy, bytes, size, &written) && written == size,
          L"a copy into the program's memory");
    return reinterpret_cast<LPARAM>(copy);
}

bool Program::Wait_For_Exit(std::chrono::milliseconds deadline) const {
    return WaitForSingleObject(info_.hProcess, static_cast<DWORD>(deadline.count())) == WAIT_OBJECT_0;
}

// Follows a chain through the other process: its PEB address, the pointer to the parameters, the
// string's header, then the characters. Each pointer found belongs to that process, so it must go
// through read and not be dereferenced here. Trailing backslashes are dropped for comparing,
// except in a root such as C:\, which is three characters long.
std::wstring Program::Current_Folder() const {
    // PEB.ProcessParameters, and there CurrentDirectory.DosPath, at their
    // offsets in a 32-bit process.
    constexpr std::size_t kProcessParameters = 0x10;
    constexpr std::size_t kCurrentDirectory = 0x24;
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    Check(NtQueryInformationProcess(info_.hProcess, ProcessBasicInformation, &basic, sizeof basic, &length) == 0,
          L"the program's process information");
    const auto read = [&](const void* address, void* into, std::size_t size) {
        SIZE_T copied = 0;
        Check(ReadProcessMemory(info_.hProcess, address, into, size, &copied) && copied == size,
              L"the program's memory");
    };
    const char* parameters = nullptr;
    read(reinterpret_cast<const char*>(basic.PebBaseAddress) + kProcessParameters, &parameters, sizeof parameters);
    UNICODE_STRING folder{};
    read(parameters + kCurrentDirectory, &folder, sizeof folder);
    // Length counts bytes and no terminating null is promised: 12 bytes make six characters.
    std::wstring text(folder.Length / sizeof(wchar_t), L'\0');
    if (!text.empty()) read(folder.Buffer, text.data(), folder.Length);
    while (text.size() > 3 && text.back() == L'\\') text.pop_back();
    return text;
}

// Without a separator the search gives npos, and the whole path comes back unchanged.
std::wstring Folder_Of(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

std::wstring Own_Folder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return Folder_Of(path);
}

void Save_Screen(const std::wstring& path) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // BMP rows are padded to a multiple of four bytes: 1366 pixels take 4098 bytes, rounded up to
    // 4100.
    const int stride = (width * 3 + 3) / 4 * 4;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // A positive height stores the bottom row first, the usual order in a BMP file, so the bits
    // can be written out as they lie.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // GDI may batch its drawing; the flush completes the copy before the bits are read directly.
    GdiFlush();
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + static_cast<DWORD>(stride * height);
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    bytes.append(static_cast<const char*>(bits), static_cast<std::size_t>(stride * height));
    // The bitmap must leave the device context before it can be deleted. Its pixels go with it,
    // which is why they were copied into bytes first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    Write_File(path, bytes);
}

std::vector<unsigned char> Read_File(const std::wstring& path) {
    std::vector<unsigned char> bytes;
    // A file that cannot be opened gives the same empty result as an empty one.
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
