// Plemondra.dll is looked for only beside the program and in the system
// folder: a copy in the current folder, where the open-file dialog goes, or
// on PATH is never loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "E2E_Options.h"
#include "Tarvoss_Session.h"

using namespace Driver;

namespace {

// The program alone in one folder, the HEX file and a planted Plemondra.dll
// in another.
struct Planted {
    explicit Planted(const std::wstring& exe_name) {
        const std::wstring folder = E2E::Case_Folder();
        program = folder + L"\\program";
        data = folder + L"\\data";
        elsewhere = folder + L"\\elsewhere";
        for (const std::wstring* path : {&program, &data, &elsewhere}) Make_Folder(*path);
        exe = program + L"\\" + exe_name;
        DeleteFileW((program + L"\\Plemondra.dll").c_str());
        Check(CopyFileW((Own_Folder() + L"\\" + exe_name).c_str(), exe.c_str(), FALSE), L"copy " + exe_name);
        Check(CopyFileW(library.c_str(), (data + L"\\Plemondra.dll").c_str(), FALSE), L"plant Plemondra.dll");
        hex = data + L"\\app.hex";
        Write_Fixture(hex);
    }

    void Put_Beside_Program() const {
        Check(CopyFileW(library.c_str(), (program + L"\\Plemondra.dll").c_str(), FALSE), L"Plemondra.dll beside");
    }

    const std::wstring library = Own_Folder() + L"\\Plemondra.dll";
    std::wstring program, data, elsewhere, exe, hex;
};

// Removes a file when the case ends, however it ends.
struct Removed_Later {
    ~Removed_Later() { DeleteFileW(path.c_str()); }
    std::wstring path;
};

DWORD Run_Cli(const std::wstring& exe, const std::wstring& folder, const std::wstring& arguments) {
    Program cli(exe, folder, arguments);
    Check(cli.Wait_For_Exit(60s), L"tarvoss-cli to finish");
    return cli.Exit_Code();
}

}  // namespace

// Started in the HEX file's folder, where a Plemondra.dll lies ("Open
// with" does that): the conversion still fails until the library is beside
// the program, and then succeeds.
TEST(E2E, LibrarySearchWindow) {
    const Planted planted(L"Tarvoss.exe");
    Session session(planted.exe, planted.data, L"app.hex");
    Check_Equal(session.Process().Current_Folder(), planted.data, L"the current folder when converting");
    Check_Equal(session.Box_Text(), planted.hex, L"the relative name taken in the start folder");

    PostMessageW(session.button, BM_CLICK, 0, 0);
    HWND message = session.Wait_For_Message();
    Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)), kFailureText,
                L"the planted Plemondra.dll in the current folder is not loaded");
    session.Press_Ok(message);

    planted.Put_Beside_Program();
    PostMessageW(session.button, BM_CLICK, 0, 0);
    message = session.Wait_For_Message();
    Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)),
                kSuccessText + L"\r\n" + planted.data + L"\\app.bin     ",
                L"success once the library is beside the program, in the same run");
    session.Press_Ok(message);
    Check(Read_File(planted.data + L"\\app.bin") == kImage, L"the image's bytes");
    session.Close();
}

TEST(E2E, LibrarySearchCli) {
    const Planted planted(L"tarvoss-cli.exe");
    const std::wstring arguments = L"-q app.hex";
    Check_Equal(Run_Cli(planted.exe, planted.data, arguments), 1, L"exit code with Plemondra.dll in the current folder");

    // On PATH, from another folder.
    wchar_t path[32768] = {};
    GetEnvironmentVariableW(L"PATH", path, 32768);
    const std::wstring saved = path;
    SetEnvironmentVariableW(L"PATH", (planted.data + L";" + saved).c_str());
    const DWORD on_path = Run_Cli(planted.exe, planted.elsewhere, L"-q \"" + planted.hex + L"\"");
    SetEnvironmentVariableW(L"PATH", saved.c_str());
    Check_Equal(on_path, 1, L"exit code with Plemondra.dll on PATH");

    // In the system folder it is found.
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    {
        const Removed_Later removed{std::wstring(system) + L"\\Plemondra.dll"};
        Check(CopyFileW(planted.library.c_str(), removed.path.c_str(), TRUE), L"Plemondra.dll into " + removed.path);
        Check_Equal(Run_Cli(planted.exe, planted.elsewhere, L"-q \"" + planted.hex + L"\""), 0,
                    L"exit code with Plemondra.dll in the system folder");
    }

    planted.Put_Beside_Program();
    DeleteFileW((planted.data + L"\\app.bin").c_str());
    Check_Equal(Run_Cli(planted.exe, planted.data, arguments), 0, L"exit code with Plemondra.dll beside the program");
    Check(Read_File(planted.data + L"\\app.bin") == kImage, L"the image's bytes");
}
