// Driving another process's windows from a Win32 console program: polling
// with deadlines, finding windows by class and owner, reading their texts.
#ifndef TARVOSS_TESTS_WIN32_DRIVER_SUPPORT_H
#define TARVOSS_TESTS_WIN32_DRIVER_SUPPORT_H

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Driver {

using namespace std::chrono_literals;

// Fails the case: prints and throws (GoogleTest reports what() as the
// failure), so the case ends and the program is closed.
[[noreturn]] void Fail(const std::wstring& what);
void Check(bool condition, const std::wstring& what);
void Check_Equal(const std::wstring& actual, const std::wstring& expected, const std::wstring& what);
void Check_Equal(long long actual, long long expected, const std::wstring& what);

// Polls every 50 ms (or as often as asked) until the condition holds;
// fails at the deadline, which is generous: a busy machine is slow, and a
// condition that holds ends the wait at once.
void Wait_For(const std::function<bool()>& condition, const std::wstring& what,
              std::chrono::milliseconds deadline = 30s, std::chrono::milliseconds interval = 50ms);
template <typename Value>
Value Wait_For_Value(const std::function<Value()>& lookup, const std::wstring& what,
                     std::chrono::milliseconds deadline = 30s) {
    Value value{};
    Wait_For([&] { return static_cast<bool>(value = lookup()); }, what, deadline);
    return value;
}

std::wstring Class_Of(HWND window);
// Across processes, without hanging on a busy target; empty for a window gone.
std::wstring Text_Of(HWND window);
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Visible top-level windows of a process with this class.
std::vector<HWND> Top_Level_Windows(DWORD process, const wchar_t* window_class);
std::vector<HWND> Children(HWND parent);
HWND Child_Of_Class(HWND parent, const wchar_t* window_class);

// The started program: closed (or killed) when this goes away.
class Program {
public:
    Program(const std::wstring& exe, const std::wstring& folder, const std::wstring& arguments = L"");
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    DWORD Id() const { return info_.dwProcessId; }
    DWORD Thread_Id() const { return info_.dwThreadId; }
    bool Has_Exited() const;
    DWORD Exit_Code() const;
    // A copy of these bytes in the program's own memory, for a message whose
    // lParam points at a structure the system would not carry across.
    LPARAM Copy_In(const void* bytes, std::size_t size) const;
    // The program's current folder now, read from its process parameters.
    std::wstring Current_Folder() const;
    // Waits for the end; false at the deadline.
    bool Wait_For_Exit(std::chrono::milliseconds deadline) const;

private:
    PROCESS_INFORMATION info_{};
};

std::wstring Folder_Of(const std::wstring& path);
// The folder of this program, where the programs under test are built too.
std::wstring Own_Folder();
// The whole screen as a 24-bit BMP file.
void Save_Screen(const std::wstring& path);
// UTF-8 for messages and the C runtime.
std::string Utf8(const std::wstring& text);
std::vector<unsigned char> Read_File(const std::wstring& path);
void Write_File(const std::wstring& path, const std::string& bytes);
bool Exists(const std::wstring& path);

}  // namespace Driver

#endif
