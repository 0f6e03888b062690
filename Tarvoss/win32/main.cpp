#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include "Main_Window.h"
#include "Native_Text.h"

namespace {

// The first argument exactly as given ("Open with", a file dropped on the
// program); any others are passed over.
std::optional<std::u8string> First_Argument() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return std::nullopt;
    std::optional<std::u8string> first;
    if (count > 1) first = Native_Text::To_Utf8(arguments[1]);
    LocalFree(arguments);
    return first;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/, int /*show*/) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    // Drag and drop through OLE, for the drag's feedback.
    const bool ole = SUCCEEDED(OleInitialize(nullptr));

    const std::optional<std::u8string> first = First_Argument();
    Main_Window window(instance);
    const int status = window.Create(first ? &*first : nullptr) ? window.Run() : 1;
    if (ole) OleUninitialize();
    return status;
}
