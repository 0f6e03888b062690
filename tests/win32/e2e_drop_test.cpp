// Files dropped on the window, as Explorer drops them: WM_DROPFILES with a
// DROPFILES block. Wine carries no HDROP from another process, so the block
// is written into the program's own memory, where DragQueryFile reads it.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "E2E_Options.h"
#include "Tarvoss_Session.h"

using namespace Driver;

namespace {

void Drop(const Session& session, const std::vector<std::wstring>& paths) {
    std::wstring names;
    for (const std::wstring& path : paths) names += path + L'\0';
    names += L'\0';
    std::string block(sizeof(DROPFILES), '\0');
    auto* header = reinterpret_cast<DROPFILES*>(block.data());
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    block.append(reinterpret_cast<const char*>(names.data()), names.size() * sizeof(wchar_t));
    const LPARAM copy = session.Process().Copy_In(block.data(), block.size());
    // Posted, as Explorer does: the window's thread takes its messages in
    // order, so a drop has been dealt with once a message posted after it has.
    PostMessageW(session.window, WM_DROPFILES, static_cast<WPARAM>(copy), 0);
}

void Wait_For_Box(const Session& session, const std::wstring& text, const std::wstring& what) {
    Wait_For([&] { return session.Box_Text() == text; }, what + L": the box to show " + text);
}

}  // namespace

TEST(E2E, Drop) {
    const std::wstring folder = E2E::Case_Folder();
    const std::wstring long_folder = folder + L"\\dropped from a folder with a long name";
    Make_Folder(long_folder);
    const std::wstring first = long_folder + L"\\\u56FA\u4EF6.hex";
    const std::wstring second = folder + L"\\second.hex";
    Write_Fixture(first);
    Write_Fixture(second);
    Session session(E2E::Tarvoss_Exe(), folder);

    // The first of the files, and the box shows its end.
    Drop(session, {first, second});
    Wait_For_Box(session, first, L"two files dropped");
    Check(session.First_Visible_Character() > 0, L"the box shows the end of the dropped path");

    // A folder changes nothing; nor does a drop while the box's dialog is open.
    Drop(session, {long_folder});
    session.Click_Box();
    HWND dialog = session.Wait_For_Open_Dialog();
    Check_Equal(session.Box_Text(), first, L"box text after dropping a folder");
    Drop(session, {second});
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    session.Wait_Until_Dialog_Closed();
    Check_Equal(session.Box_Text(), first, L"box text after a drop while the dialog was open");

    // Refused during a conversion and while its message is up.
    const std::wstring large = folder + L"\\large.hex";
    Write_Padded_Input(large, 40'000'000);
    Drop(session, {large});
    Wait_For_Box(session, large, L"the large file dropped");
    PostMessageW(session.button, BM_CLICK, 0, 0);
    Wait_For([&] { return IsWindowVisible(session.bar) != FALSE; }, L"the bar to show", 15s, 1ms);
    Drop(session, {second});
    HWND message = session.Wait_For_Message();
    Check_Equal(Text_Of(message), kSuccessTitle, L"the large file converted");
    Drop(session, {second});
    session.Press_Ok(message);
    Check_Equal(session.Box_Text(), large, L"box text after drops during the conversion and its message");

    // Idle again: taken; the user still presses Convert.
    Drop(session, {second});
    Wait_For_Box(session, second, L"a drop when idle");
    Check(session.Message_Box() == nullptr && !Exists(folder + L"\\second.bin"), L"a drop converts nothing");
    session.Close();
}
