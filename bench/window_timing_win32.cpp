// Times Tarvoss.exe converting a file against tarvoss-cli.exe converting the
// same file, runs interleaved, under the same Wine. Not a test:
// scripts/window-timing.sh runs it.
// usage: tarvoss_window_timing HEX_FILE RUNS
// Prints for each run "cli SECONDS", a whole run of tarvoss-cli.exe from
// process start to exit, and "window SECONDS CONVERTED" for Tarvoss.exe,
// from the click on Convert to its message box and to its bar hidden (the
// conversion's end).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "Tarvoss_Session.h"

using namespace Driver;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds_Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Cli_Run(const std::wstring& hex, const std::wstring& bin) {
    DeleteFileW(bin.c_str());
    const auto start = Clock::now();
    Program cli(Own_Folder() + L"\\tarvoss-cli.exe", Folder_Of(hex), L"-q \"" + hex + L"\" \"" + bin + L"\"");
    Check(cli.Wait_For_Exit(120s), L"tarvoss-cli to finish");
    const double seconds = Seconds_Since(start);
    Check_Equal(cli.Exit_Code(), 0, L"tarvoss-cli exit code");
    return seconds;
}

struct Window_Times {
    double message;
    double converted;
};

Window_Times Window_Run(const std::wstring& hex, const std::wstring& bin) {
    DeleteFileW(bin.c_str());
    // Named on the command line, so no dialog comes between.
    Session session(Own_Folder() + L"\\Tarvoss.exe", Folder_Of(hex), L"\"" + hex + L"\"");
    // As a user would: the window has been on the screen a moment.
    Sleep(300);
    const auto start = Clock::now();
    PostMessageW(session.button, BM_CLICK, 0, 0);
    HWND message = nullptr;
    bool shown = false;
    double hidden = -1;
    // Two cheap looks a millisecond, so the watching costs the program little.
    Wait_For(
        [&] {
            const bool visible = IsWindowVisible(session.bar) != FALSE;
            shown = shown || visible;
            if (shown && !visible && hidden < 0) hidden = Seconds_Since(start);
            return (message = FindWindowW(L"#32770", kSuccessTitle.c_str())) != nullptr;
        },
        L"the success message", 120s, 1ms);
    const double seconds = Seconds_Since(start);
    session.Press_Ok(message);
    session.Close();
    return {seconds, hidden < 0 ? seconds : hidden};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: tarvoss_window_timing HEX_FILE RUNS\n", stderr);
        return 2;
    }
    const std::wstring hex = Windows_Path(argv[1]);
    const int runs = _wtoi(argv[2]);
    const std::wstring folder = Folder_Of(hex);
    try {
        for (int run = 0; run < runs; ++run) {
            std::printf("cli %.4f\n", Cli_Run(hex, folder + L"\\cli.bin"));
            const Window_Times window = Window_Run(hex, hex.substr(0, hex.size() - 4) + L".bin");
            std::printf("window %.4f %.4f\n", window.message, window.converted);
            std::fflush(stdout);
        }
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
