// Conversions through the window: the dialog, the file check, the message,
// closing at every stage, and the command-line tool beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "E2E_Options.h"
#include "Tarvoss_Session.h"

using namespace Driver;

namespace {

// The box shows the end of a path too long for it.
void Check_Shows_End(const Session& session, const std::wstring& what) {
    const std::wstring text = session.Box_Text();
    const auto end = static_cast<short>(LOWORD(Send(session.box, EM_POSFROMCHAR, text.size() - 1)));
    RECT box{};
    GetClientRect(session.box, &box);
    Check(session.First_Visible_Character() > 0 && end >= 0 && end < box.right,
          what + L": the box shows the end of " + text);
}

}  // namespace

TEST(E2E, Convert) {
    // A folder name outside any ANSI code page: wide paths end to end.
    const std::wstring folder = E2E::Case_Folder() + L"\\\u56FA\u4EF6 \u6D4B\u8BD5";
    Make_Folder(folder);
    const std::wstring hex = folder + L"\\app.hex";
    const std::wstring bin = folder + L"\\app.bin";
    Write_Fixture(hex);
    DeleteFileW(bin.c_str());

    Session session(E2E::Tarvoss_Exe(), E2E::Given().work);
    session.Click_Box();
    HWND dialog = session.Wait_For_Open_Dialog();
    Check(!IsWindowEnabled(session.window), L"the dialog is modal to the window");
    Check_Equal(Send(GetDlgItem(dialog, kReadOnlyId), BM_GETCHECK), BST_CHECKED, L"read-only box ticked");
    Check_Equal(Text_Of(GetDlgItem(dialog, kFilterId)), L"Intel Hex File(*.HEX)", L"file-type filter");
    Session::Type_File_Name(dialog, hex);
    E2E::Screenshot(L"open-file-dialog");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    session.Wait_Until_Dialog_Closed();
    Check_Equal(session.Box_Text(), hex, L"box text after choosing");
    Check_Shows_End(session, L"after the dialog");

    PostMessageW(session.button, BM_CLICK, 0, 0);
    HWND message = session.Wait_For_Message();
    Check(!IsWindowEnabled(session.button), L"Convert stays disabled while the message is shown");
    Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)), kSuccessText + L"\r\n" + bin + L"     ",
                L"success message");
    Check_Equal(Text_Of(message), kSuccessTitle, L"success title");
    E2E::Screenshot(L"message-box");
    session.Press_Ok(message);
    Check(session.Message_Box() == nullptr, L"one message per conversion");
    Check(session.Open_Dialog() == nullptr, L"no dialog after the conversion");
    Check(!IsWindowVisible(session.bar), L"bar hidden after the conversion");
    Check(Read_File(bin) == kImage, L"the image's bytes");
    Check_Equal(session.Box_Text(), hex, L"box keeps its text");

    // An empty file fails: the error message.
    const std::wstring empty = folder + L"\\empty.hex";
    Write_File(empty, "");
    message = Convert_Chosen(session, empty);
    Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)), kFailureText, L"failure message");
    Check_Equal(Text_Of(message), kFailureTitle, L"failure title");
    E2E::Screenshot(L"message-box-failure");
    session.Press_Ok(message);
    session.Close();
}

TEST(E2E, Cancel) {
    const std::wstring folder = E2E::Case_Folder();
    const std::wstring hex = folder + L"\\chosen.hex";
    Write_Fixture(hex);
    Session session(E2E::Tarvoss_Exe(), folder);

    // A click, then a cancel: the text stays, nothing is shown.
    const std::wstring typed = L"  typed by hand.hex ";
    Send(session.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    session.Click_Box();
    session.Cancel_Dialog();
    Check_Equal(session.Box_Text(), typed, L"box text after a cancel");
    Check(session.Message_Box() == nullptr, L"no message after a cancel");
    Check(IsWindowEnabled(session.button), L"Convert untouched by a cancel");

    // Convert with a missing name: the dialog opens at once, and a cancel
    // opens it again until an existing file is chosen.
    PostMessageW(session.button, BM_CLICK, 0, 0);
    session.Cancel_Dialog();
    session.Wait_For_Open_Dialog();
    Check(!IsWindowEnabled(session.button), L"Convert disabled during the file check");
    Check_Equal(session.Box_Text(), typed, L"box text while the dialog reopens");
    session.Choose(hex);
    HWND message = session.Wait_For_Message();
    Check_Equal(Text_Of(message), kSuccessTitle, L"title after the repeated check");
    session.Press_Ok(message);
    session.Close();
}

// A typed path whose file name part is under four characters has no image
// name: the failure message, and no image beside its folder or in it.
TEST(E2E, ShortName) {
    const std::wstring folder = E2E::Case_Folder() + L"\\fw";
    Make_Folder(folder);
    const std::wstring hex = folder + L"\\app";
    const std::wstring outside = E2E::Case_Folder() + L"\\fw.bin";
    Write_Fixture(hex);
    DeleteFileW(outside.c_str());

    Session session(E2E::Tarvoss_Exe(), E2E::Given().work);
    Send(session.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(hex.c_str()));
    PostMessageW(session.button, BM_CLICK, 0, 0);
    HWND message = session.Wait_For_Message();
    Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)), kFailureText, L"failure message");
    Check_Equal(Text_Of(message), kFailureTitle, L"failure title");
    session.Press_Ok(message);
    Check(session.Open_Dialog() == nullptr, L"no dialog after the failure");
    Check(!Exists(outside), L"no image outside the file's folder");
    Check(!Exists(folder + L"\\.bin"), L"no image in the folder");
    Check_Equal(session.Box_Text(), hex, L"box keeps its text");
    session.Close();
}

TEST(E2E, CreatePrompt) {
    const std::wstring folder = E2E::Case_Folder();
    const std::wstring missing = folder + L"\\not there.hex";
    DeleteFileW(missing.c_str());
    Session session(E2E::Tarvoss_Exe(), folder);

    // Answered no: back in the dialog, and a cancel leaves the box empty.
    session.Click_Box();
    HWND dialog = session.Wait_For_Open_Dialog();
    Session::Type_File_Name(dialog, missing);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    HWND prompt = Wait_For_Value<HWND>([&] { return session.Prompt_Of(dialog); }, L"the create prompt");
    PostMessageW(prompt, WM_COMMAND, IDNO, 0);
    Wait_For([&] { return !IsWindow(prompt); }, L"the prompt to close");
    Check(IsWindow(dialog) && IsWindowVisible(dialog), L"the dialog stays after no");
    session.Cancel_Dialog();
    Check_Equal(session.Box_Text(), L"", L"box text after no and cancel");

    // Answered yes: the name comes back, and nothing is created.
    session.Click_Box();
    dialog = session.Wait_For_Open_Dialog();
    Session::Type_File_Name(dialog, missing);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    prompt = Wait_For_Value<HWND>([&] { return session.Prompt_Of(dialog); }, L"the create prompt");
    PostMessageW(prompt, WM_COMMAND, IDYES, 0);
    session.Wait_Until_Dialog_Closed();
    Check_Equal(session.Box_Text(), missing, L"box text after yes");
    Check(!Exists(missing), L"the dialog creates no file");
    session.Close();
}

// A close asked for while a dialog or a message is up waits for it, then
// ends the program.
TEST(E2E, CloseDeferred) {
    const std::wstring folder = E2E::Case_Folder();
    const std::wstring hex = folder + L"\\app.hex";
    Write_Fixture(hex);
    {
        Session session(E2E::Tarvoss_Exe(), folder);
        session.Click_Box();
        HWND dialog = session.Wait_For_Open_Dialog();
        Send(session.window, WM_CLOSE);
        Check(IsWindow(session.window) && IsWindow(dialog), L"window and dialog stay after WM_CLOSE");
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        session.Wait_For_Exit();
    }
    {
        Session session(E2E::Tarvoss_Exe(), folder);
        HWND message = Convert_Chosen(session, hex);
        Send(session.window, WM_CLOSE);
        Check(IsWindow(session.window) && IsWindow(message), L"window and message stay after WM_CLOSE");
        PostMessageW(message, WM_COMMAND, IDOK, 0);
        session.Wait_For_Exit();
    }
}

// Closed while converting: the close is answered within 50 ms, however
// long the file, and carried out when the conversion ends, with no message.
TEST(E2E, CloseDuringConversion) {
    const std::wstring folder = E2E::Case_Folder();
    const std::wstring hex = folder + L"\\large.hex";
    Write_Padded_Input(hex, 40'000'000);
    Session session(E2E::Tarvoss_Exe(), folder, L"\"" + hex + L"\"");
    PostMessageW(session.button, BM_CLICK, 0, 0);
    Wait_For([&] { return IsWindowVisible(session.bar) != FALSE; }, L"the bar to show", 15s, 1ms);

    std::vector<long long> answered;
    while (answered.size() < 5 && IsWindowVisible(session.bar)) {
        const auto start = std::chrono::steady_clock::now();
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutW(session.window, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &ignored)) break;
        answered.push_back(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                               .count());
    }
    Check(!answered.empty(), L"the conversion was still running when WM_CLOSE was sent");
    std::string shown;
    for (long long microseconds : answered) shown += " " + std::to_string(static_cast<double>(microseconds) / 1000).substr(0, 5);
    std::printf("close_during_conversion: WM_CLOSE answered in ms:%s\n", shown.c_str());
    const long long slowest = *std::max_element(answered.begin(), answered.end());
    Check(slowest <= 50'000, L"WM_CLOSE answered within 50 ms, not " + std::to_wstring(slowest / 1000) + L" ms");

    session.Wait_For_Exit();
    Check(session.Message_Box() == nullptr, L"no message after a close during the conversion");
    Check(Read_File(folder + L"\\large.bin") == Padded_Image(), L"the conversion ran to its end");
}

// The command-line tool with a name outside any ANSI code page: the wide
// command line reaches the core as UTF-8, and the default output name keeps
// the letters whole.
TEST(E2E, CliUnicode) {
    const std::wstring folder = E2E::Case_Folder() + L"\\固件 测试";
    Make_Folder(folder);
    const std::wstring hex = folder + L"\\程序 é.hex";
    const std::wstring bin = folder + L"\\程序 é.bin";
    Write_Fixture(hex);
    DeleteFileW(bin.c_str());
    Program cli(E2E::Cli_Exe(), folder, L"-q \"" + hex + L"\"");
    Check(cli.Wait_For_Exit(60s), L"tarvoss-cli to finish");
    Check_Equal(cli.Exit_Code(), 0, L"tarvoss-cli exit code");
    Check(Read_File(bin) == kImage, L"the image's bytes under the default name");
}

// Paths past 260 characters typed into the box, given on the command line
// and named as tarvoss-cli's output: every file call takes them.
TEST(E2E, LongPaths) {
    std::wstring folder = E2E::Case_Folder();
    for (int level = 0; level < 9; ++level) folder += L"\\a folder of a rather long name " + std::to_wstring(level);
    Check(folder.size() > 300, L"a path past 260 characters");
    Make_Folder(folder);
    const std::wstring hex = folder + L"\\app.hex";
    const std::wstring bin = folder + L"\\app.bin";
    Write_Fixture(hex);
    DeleteFileW(bin.c_str());
    {
        Session session(E2E::Tarvoss_Exe(), E2E::Given().work);
        Send(session.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(hex.c_str()));
        PostMessageW(session.button, BM_CLICK, 0, 0);
        HWND message = session.Wait_For_Message();
        Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)), kSuccessText + L"\r\n" + bin + L"     ", L"typed: the message");
        session.Press_Ok(message);
        session.Close();
    }
    Check(Read_File(bin) == kImage, L"typed: the image");
    {
        Session session(E2E::Tarvoss_Exe(), E2E::Given().work, L"\"" + hex + L"\"");
        Check_Equal(session.Box_Text(), hex, L"from the command line: the box");
        PostMessageW(session.button, BM_CLICK, 0, 0);
        HWND message = session.Wait_For_Message();
        Check_Equal(Text_Of(message), kSuccessTitle, L"from the command line: converted");
        session.Press_Ok(message);
        session.Close();
    }
    const std::wstring out = folder + L"\\merged.bin";
    Program cli(E2E::Cli_Exe(), E2E::Case_Folder(), L"-q -x -o \"" + out + L"\" \"" + hex + L"\"");
    Check(cli.Wait_For_Exit(60s), L"tarvoss-cli to finish");
    Check_Equal(cli.Exit_Code(), 0, L"tarvoss-cli exit code");
    Check(Read_File(out) == kImage, L"tarvoss-cli: the image");
}

// A real, large file through the window gives the command-line tool's image.
TEST(E2E, Large) {
    if (E2E::Given().large.empty() || !Exists(E2E::Given().large)) GTEST_SKIP() << "no --large=HEX given";
    const std::wstring folder = E2E::Case_Folder();
    const std::wstring hex = folder + L"\\large.hex";
    const std::wstring bin = folder + L"\\large.bin";
    const std::wstring reference = folder + L"\\reference.bin";
    Check(CopyFileW(E2E::Given().large.c_str(), hex.c_str(), FALSE), L"copy " + E2E::Given().large);
    DeleteFileW(bin.c_str());
    DeleteFileW(reference.c_str());
    {
        Program cli(E2E::Cli_Exe(), folder, L"-q \"" + hex + L"\" \"" + reference + L"\"");
        Check(cli.Wait_For_Exit(60s), L"tarvoss-cli to finish");
        Check_Equal(cli.Exit_Code(), 0, L"tarvoss-cli exit code");
    }

    Session session(E2E::Tarvoss_Exe(), folder);
    HWND message = Convert_Chosen(session, hex);
    Check_Equal(Text_Of(message), kSuccessTitle, L"success title");
    session.Press_Ok(message);
    const auto image = Read_File(bin);
    Check(!image.empty() && image == Read_File(reference), L"the window's image equals the command line's");
    Check(!IsWindowVisible(session.bar), L"bar hidden after the conversion");
    session.Close();
}
