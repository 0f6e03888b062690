/*
 * Starts the program as a separate process and works its window from outside, as a user would. The
 * Session constructor starts it, waits for the main window and looks up the controls that the
 * other methods use. Dialogs and message boxes are not remembered: each lookup goes through the
 * process's top-level windows afresh, and the waiting methods repeat it until the window is there.
 * Input that may open a modal window is posted, then its effect is waited for. The free functions
 * prepare paths and hex files and compare control positions.
 */
#include "Tarvoss_Session.h"

#include "Hex_Fixture.h"
#include "Record_Line.h"

#include <cstdio>

namespace Driver {

const std::wstring kSuccessText = L"\u683C\u5F0F\u8F6C\u5316\u6210\u529F\uFF01";
const std::wstring kFailureText = L"\u683C\u5F0F\u8F6C\u5316\u5931\u8D25\uFF01";
const std::wstring kSuccessTitle = L"\u63D0\u793A";
const std::wstring kFailureTitle = L"\u9519\u8BEF";

// The length test keeps the separator of a drive root: "C:/work//" becomes "C:\work", while "C:/"
// stays "C:\".
std::wstring Windows_Path(std::wstring path) {
    for (wchar_t& character : path) {
        if (character == L'/') character = L'\\';
    }
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

void Make_Folder(const std::wstring& path) {
    // The path must already use backslashes. The search starts after "C:\", so for C:\a\b\c the
    // loop makes C:\a and C:\a\b, and the last folder follows it.
    for (std::size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
        // The result is ignored because the call also fails for a folder that already exists.
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    }
    CreateDirectoryW(path.c_str(), nullptr);
    Check(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY, L"cannot create folder " + path);
}

// The 14 bytes from 0x02 to 0x0F, which no record of Write_Fixture covers, are expected as 0xFF.
// Change the two together.
const std::vector<unsigned char> kImage = {0xAA, 0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04};

void Write_Fixture(const std::wstring& hex_path) {
    Write_File(hex_path, Record(0x0000, 0, {0xAA, 0xBB}) + "\r\n" + Record(0x0010, 0, {0x01, 0x02, 0x03, 0x04}) +
                             "\r\n" + Record(0, 1, {}) + "\r\n");
}

std::vector<unsigned char> Padded_Image() { return Hex_Fixture::Image_Bytes(); }

void Write_Padded_Input(const std::wstring& hex_path, std::size_t size) {
    Write_File(hex_path, Hex_Fixture::Input(Hex_Fixture::Kind::padded, size));
}

int Screen_Dpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

RECT Client_Rect_Of(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // A RECT is laid out as two POINTs, so both corners are mapped in one call.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// In twips, right and bottom hold the width and height. Edges are rounded, not sizes: at 96 dpi,
// left 100 and width 100 give edges 7 and 13, so 6 pixels, though the width alone would round to
// 7.
void Check_Rect(HWND child, const RECT& twips, int dpi, const std::wstring& what) {
    const RECT rect = Client_Rect_Of(child);
    Check_Equal(rect.left, MulDiv(twips.left, dpi, 1440), what + L" left");
    Check_Equal(rect.top, MulDiv(twips.top, dpi, 1440), what + L" top");
    Check_Equal(rect.right, MulDiv(twips.left + twips.right, dpi, 1440), what + L" right edge");
    Check_Equal(rect.bottom, MulDiv(twips.top + twips.bottom, dpi, 1440), what + L" bottom edge");
}

Session::Session(const std::wstring& exe, const std::wstring& folder, const std::wstring& arguments)
    : program_(exe, folder, arguments) {
    window = Wait_For_Value<HWND>(
        [&]() -> HWND {
            for (HWND candidate : Top_Level_Windows(program_.Id(), L"Tarvoss_frmMain")) {
                if (Text_Of(candidate) == L"Tarvoss Conversion") return candidate;
            }
            return nullptr;
        },
        L"the window \"Tarvoss Conversion\"", 60s);
    box = GetDlgItem(window, IDC_TXTHEXFILENAME);
    button = GetDlgItem(window, IDC_CMDCONVERT);
    bar = GetDlgItem(window, IDC_PROGRESSBAR1);
    Check(box && button && bar, L"the window has its three controls");
}

HWND Session::Open_Dialog() const {
    for (HWND dialog : Top_Level_Windows(program_.Id(), L"#32770")) {
        // Message boxes share the class #32770, so the title tells this dialog apart.
        if (Text_Of(dialog) == L"Open File") return dialog;
    }
    return nullptr;
}

HWND Session::Message_Box() const {
    for (HWND dialog : Top_Level_Windows(program_.Id(), L"#32770")) {
        if (GetWindow(dialog, GW_OWNER) == window && GetDlgItem(dialog, kMessageTextId)) return dialog;
    }
    return nullptr;
}

HWND Session::Prompt_Of(HWND dialog) const {
    for (HWND candidate : Top_Level_Windows(program_.Id(), L"#32770")) {
        // The owner is the dialog here, not the main window, which keeps this prompt out of
        // Message_Box.
        if (GetWindow(candidate, GW_OWNER) == dialog) return candidate;
    }
    return nullptr;
}

void Session::Click_Box() const {
    // Posting returns at once; a sent click could hold the caller for as long as its handler runs
    // a modal dialog.
    PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

HWND Session::Wait_For_Open_Dialog() const {
    return Wait_For_Value<HWND>([&] { return Open_Dialog(); }, L"the open-file dialog");
}

void Session::Wait_Until_Dialog_Closed() const {
    Wait_For([&] { return Open_Dialog() == nullptr; }, L"the open-file dialog to close");
}

namespace {

// The edit inside the dialog's file-name combo box, which has the same id.
BOOL CALLBACK Find_File_Name_Edit(HWND child, LPARAM found) {
    if (GetDlgCtrlID(child) == kFileNameId && Class_Of(child) == L"Edit") {
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void Session::Type_File_Name(HWND dialog, const std::wstring& path) {
    HWND field = nullptr;
    // The enumeration also reaches nested children, so it finds an edit inside the combo box;
    // GetDlgItem sees direct children only and serves as the fallback.
    EnumChildWindows(dialog, Find_File_Name_Edit, reinterpret_cast<LPARAM>(&field));
    if (!field) field = GetDlgItem(dialog, kFileNameId);
    Check(field != nullptr, L"the dialog's file-name field");
    Send(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

// The file should exist: for a missing one the create prompt keeps the dialog open, and the last
// wait is not met.
void Session::Choose(const std::wstring& path) const {
    HWND dialog = Wait_For_Open_Dialog();
    Type_File_Name(dialog, path);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    Wait_Until_Dialog_Closed();
}

void Session::Cancel_Dialog() const {
    HWND dialog = Wait_For_Open_Dialog();
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    // Waits for this very window to go, since the program may open a new dialog at once after a
    // cancel.
    Wait_For([&] { return !IsWindow(dialog); }, L"the cancelled dialog to close");
}

HWND Session::Wait_For_Message() const {
    return Wait_For_Value<HWND>([&] { return Message_Box(); }, L"the message box");
}

void Session::Press_Ok(HWND message) const {
    PostMessageW(message, WM_COMMAND, IDOK, 0);
    Wait_For([&] { return !IsWindow(message); }, L"the message box to close");
    // The button comes back only after the box has gone, so a following conversion must not click
    // before this.
    Wait_For([&] { return IsWindowEnabled(button) != FALSE; }, L"Convert to be enabled again");
}

// For a single-line edit this message gives a character index, not a line.
int Session::First_Visible_Character() const { return static_cast<int>(Send(box, EM_GETFIRSTVISIBLELINE)); }

void Session::Close() {
    PostMessageW(window, WM_CLOSE, 0, 0);
    Wait_For_Exit();
}

void Session::Wait_For_Exit() const {
    Wait_For([&] { return program_.Has_Exited(); }, L"the program to end after WM_CLOSE");
    Check_Equal(program_.Exit_Code(), 0, L"exit code");
}

// No dialog or message may be open at the start. The caller must answer the returned box, usually
// with Press_Ok, before the program can close.
HWND Convert_Chosen(const Session& session, const std::wstring& hex_path) {
    session.Click_Box();
    session.Choose(hex_path);
    Check_Equal(session.Box_Text(), hex_path, L"box text after choosing");
    PostMessageW(session.button, BM_CLICK, 0, 0);
    HWND message = session.Wait_For_Message();
    Check(!IsWindowEnabled(session.button), L"Convert stays disabled while the message is shown");
    return message;
}

}  // namespace Driver
