// The end-to-end cases for Tarvoss.exe and tarvoss-cli.exe, run under the
// same Wine as the programs, one GoogleTest test a case.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "E2E_Options.h"
#include "Started_Threads.h"
#include "Tarvoss_Session.h"

namespace E2E {

namespace {

// Filled in by wmain before the tests run; the rest of the program reads it through Given().
Options options;

}  // namespace

const Options& Given() { return options; }

// Without --programs, the programs are taken from the test program's own folder.
std::wstring Programs() { return options.programs.empty() ? Driver::Own_Folder() : options.programs; }
std::wstring Tarvoss_Exe() { return Programs() + L"\\Tarvoss.exe"; }
std::wstring Cli_Exe() { return Programs() + L"\\tarvoss-cli.exe"; }

// Call only while a test runs: outside one, current_test_info() is null. The suite name is left
// out, so the case E2E.Drop gets work\Drop, and a same-named case in another suite would share it.
std::wstring Case_Folder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::wstring name;
    // Widening char by char is enough for ASCII names.
    for (const char* c = test->name(); *c; ++c) name += static_cast<wchar_t>(*c);
    const std::wstring folder = options.work + L"\\" + name;
    Driver::Make_Folder(folder);
    return folder;
}

void Screenshot(const std::wstring& name) {
    if (options.shots.empty()) return;
    // Whatever was just shown or changed painted first.
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    Driver::Make_Folder(options.shots);
    Driver::Save_Screen(options.shots + L"\\" + name + L".bmp");
}

}  // namespace E2E

int wmain(int argc, wchar_t** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        // rfind from position 0 matches only a prefix; substr(7) then skips the seven characters
        // of --work=. Arguments matching no prefix are ignored.
        if (argument.rfind(L"--work=", 0) == 0) E2E::options.work = Driver::Windows_Path(argument.substr(7));
        else if (argument.rfind(L"--shots=", 0) == 0) E2E::options.shots = Driver::Windows_Path(argument.substr(8));
        else if (argument.rfind(L"--large=", 0) == 0) E2E::options.large = Driver::Windows_Path(argument.substr(8));
        else if (argument.rfind(L"--programs=", 0) == 0)
            E2E::options.programs = Driver::Windows_Path(argument.substr(11));
    }
    if (E2E::options.work.empty()) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // GetTempPathW ends its path with a backslash, so the name follows directly.
        E2E::options.work = Driver::Windows_Path(std::wstring(temp) + L"tarvoss-e2e");
    }
    // The result is held while the started threads finish, then becomes the exit code.
    const int result = RUN_ALL_TESTS();
    Wait_For_Started_Threads();
    return result;
}
