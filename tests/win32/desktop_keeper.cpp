// Keeps the Wine session's desktop open while it runs. Wine closes the
// desktop a moment after the last program with a window has ended, and
// opening it again held the next program's first window for up to ten
// seconds (the desktop process is waited for until it is idle), so that
// on a busy machine, where a pause between two cases is long enough, every
// end-to-end case waited for it once or twice.
// Started by scripts/wine-session.sh; ends with the session's Wine server.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/, int /*show*/) {
    // A message-only window: the program is on the desktop and shows nothing.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!window) return 1;
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
