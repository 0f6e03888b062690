#include <windows.h>

#include <commctrl.h>

#include "Main_Window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/, int /*show*/) {
    // Keep the current folder, which the open-file dialog moves, out of the
    // library search before anything is loaded.
    SetDllDirectoryW(L"");
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    Main_Window window(instance);
    if (!window.Create()) return 1;
    return window.Run();
}
