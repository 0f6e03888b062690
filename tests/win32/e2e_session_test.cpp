// What the window keeps to, as a session meets it: a relative name stays in
// the folder the program started in whatever folder the dialog looks into,
// the dialog leaves no history behind, and a session ending during a
// conversion leaves the folder as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2E_Options.h"
#include "Tarvoss_Session.h"

using namespace Driver;

namespace {

// The files of a folder with their bytes: what must stay as it was.
std::vector<std::pair<std::wstring, std::vector<unsigned char>>> Files_In(const std::wstring& folder) {
    std::vector<std::pair<std::wstring, std::vector<unsigned char>>> files;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") files.emplace_back(name, Read_File(folder + L"\\" + name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

// Every value under the dialogs' history key that names the program.
std::vector<std::wstring> Dialog_History_Naming(const std::wstring& program) {
    std::vector<std::wstring> found;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return found;
    for (DWORD sub = 0;; ++sub) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, sub, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY history = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &history) != ERROR_SUCCESS) continue;
        for (DWORD index = 0;; ++index) {
            wchar_t value_name[256];
            DWORD name_length = 256;
            std::vector<BYTE> data(65536);
            DWORD size = static_cast<DWORD>(data.size());
            if (RegEnumValueW(history, index, value_name, &name_length, nullptr, nullptr, data.data(), &size) !=
                ERROR_SUCCESS)
                break;
            const std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
            if (text.find(program) != std::wstring::npos) found.push_back(std::wstring(name) + L"\\" + value_name);
        }
        RegCloseKey(history);
    }
    RegCloseKey(key);
    return found;
}

}  // namespace

// Started with a relative name; the dialog looks into another folder that
// holds a file of that name and its image, and is cancelled; then the same
// relative name is typed. Both times the start folder's file is converted,
// and the other folder is not touched.
TEST(E2E, RelativeNameStaysInTheStartFolder) {
    const std::wstring folder = E2E::Case_Folder();
    const std::wstring start = folder + L"\\start";
    const std::wstring elsewhere = folder + L"\\elsewhere";
    Make_Folder(start);
    Make_Folder(elsewhere);
    Write_Fixture(start + L"\\s.hex");
    Write_File(elsewhere + L"\\s.hex", ":02000000AABB99\r\n:00000001FF\r\n");
    Write_File(elsewhere + L"\\s.bin", "someone else's image");
    const auto untouched = Files_In(elsewhere);

    Session session(E2E::Tarvoss_Exe(), start, L"s.hex");
    Check_Equal(session.Box_Text(), start + L"\\s.hex", L"the relative name taken in the start folder");
    session.Click_Box();
    HWND dialog = session.Wait_For_Open_Dialog();
    Session::Type_File_Name(dialog, elsewhere);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // The dialog looks into the folder (and the system moves the current folder there while it does).
    Wait_For([&] { return session.Process().Current_Folder() == elsewhere; }, L"the dialog to look into " + elsewhere);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    session.Wait_Until_Dialog_Closed();
    Wait_For([&] { return session.Process().Current_Folder() == start; },
             L"the current folder back where the program started once the dialog is gone");

    Send(session.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"s.hex"));
    PostMessageW(session.button, BM_CLICK, 0, 0);
    HWND message = session.Wait_For_Message();
    Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)), kSuccessText + L"\r\n" + start + L"\\s.bin     ",
                L"a typed relative name converted in the start folder");
    session.Press_Ok(message);
    Check(Read_File(start + L"\\s.bin") == kImage, L"the start folder's image");
    Check(Files_In(elsewhere) == untouched, L"the other folder as it was");
    session.Close();
}

// Nothing is kept between runs: a pick in the dialog adds no folder to the
// system's list of recent places.
TEST(E2E, DialogKeepsNoHistory) {
    const std::wstring folder = E2E::Case_Folder();
    const std::wstring hex = folder + L"\\app.hex";
    Write_Fixture(hex);
    Session session(E2E::Tarvoss_Exe(), E2E::Given().work);
    session.Click_Box();
    session.Choose(hex);
    Check_Equal(session.Box_Text(), hex, L"box text after choosing");
    session.Close();
    const auto history = Dialog_History_Naming(L"Tarvoss.exe");
    Check(history.empty(), L"the dialog recorded the program's folder in " + (history.empty() ? L"" : history.front()));
}

// The session ends (WM_QUERYENDSESSION, WM_ENDSESSION) while a conversion
// runs: the program ends, its temporary file gone, the earlier image under
// its name and no backup made.
TEST(E2E, SessionEndDuringAConversion) {
    const std::wstring folder = E2E::Case_Folder();
    const std::wstring hex = folder + L"\\large.hex";
    Write_Padded_Input(hex, 60'000'000);
    Write_File(folder + L"\\large.bin", "the earlier image");
    const auto before = Files_In(folder);
    Session session(E2E::Tarvoss_Exe(), folder, L"large.hex");
    PostMessageW(session.button, BM_CLICK, 0, 0);
    Wait_For([&] { return IsWindowVisible(session.bar) != FALSE; }, L"the conversion to start", 30s, 1ms);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(session.window, WM_QUERYENDSESSION, 0, static_cast<LPARAM>(static_cast<LONG>(ENDSESSION_LOGOFF)), SMTO_ABORTIFHUNG, 5000, &answer);
    Check(answer != 0, L"the window lets the session end");
    SendMessageTimeoutW(session.window, WM_ENDSESSION, TRUE, static_cast<LPARAM>(static_cast<LONG>(ENDSESSION_LOGOFF)), SMTO_ABORTIFHUNG, 5000, &answer);
    Check(session.Process().Wait_For_Exit(10s), L"the program ends with the session");
    Check(Files_In(folder) == before, L"the folder as it was: no temporary file, the earlier image, no backup");
}
