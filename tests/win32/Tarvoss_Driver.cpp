// End-to-end cases for Tarvoss.exe, run under the same Wine as the program:
// it is started, its window checked, and its box, dialogs, button and
// message boxes driven through window messages.
// usage: tarvoss_driver CASE TARVOSS_EXE WORK_FOLDER [EXTRA]
// EXTRA: the screenshot folder for "convert", the HEX file for "large".
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <exception>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Driver_Support.h"

using namespace Driver;

namespace {

// The ids by which Session finds the main window's controls with GetDlgItem. A changed id makes
// its constructor fail at the check for three controls.
constexpr int kBoxId = 1001;
constexpr int kButtonId = 1002;
constexpr int kBarId = 1003;
// Controls of Wine's open-file dialog and message box.
constexpr int kFileNameId = 0x47c;
constexpr int kReadOnlyId = 0x410;
constexpr int kFilterId = 0x470;
// Session::Message_Box also uses this id to recognise a message box among the dialogs the window
// owns.
constexpr int kMessageTextId = 0xFFFF;

// Compared exactly by the cases. The success message goes on after this text with a line break,
// the image's path and five spaces; the failure message is this text alone.
const std::wstring kSuccessText = L"\u683C\u5F0F\u8F6C\u5316\u6210\u529F\uFF01";  // 格式转化成功！
const std::wstring kFailureText = L"\u683C\u5F0F\u8F6C\u5316\u5931\u8D25\uFF01";  // 格式转化失败！
const std::wstring kSuccessTitle = L"\u63D0\u793A";                              // 提示
const std::wstring kFailureTitle = L"\u9519\u8BEF";                              // 错误

// The command line after the case's name, each part already passed through Windows_Path. An empty
// extra means the argument was not given.
struct Arguments {
    std::wstring exe;
    std::wstring work;
    std::wstring extra;
};

// Gives the cases one form of path, since they append names with a backslash and Make_Folder
// splits at backslashes only. "C:/work/" becomes "C:\work", while "C:\" keeps its backslash
// because paths of three characters or fewer are not shortened.
std::wstring Windows_Path(std::wstring path) {
    for (wchar_t& character : path) {
        if (character == L'/') character = L'\\';
    }
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

// With every missing parent.
void Make_Folder(const std::wstring& path) {
    // The search starts at index 3 to pass over the drive's "C:\". For "C:\a\b\c" the loop creates
    // "C:\a" and "C:\a\b", and the call after it creates the last folder.
    for (std::size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
        // The result is ignored because the call also fails for a parent that already exists.
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    }
    CreateDirectoryW(path.c_str(), nullptr);
    Check(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY, L"cannot create folder " + path);
}

// One record line with its checksum.
std::string Record(unsigned address, unsigned type, const std::vector<unsigned char>& data) {
    // Byte count, high and low byte of the address, then the type: the order in which the line is
    // written and summed. The count is one byte, so data may hold at most 255 bytes, and only 16
    // bits of the address are kept.
    std::vector<unsigned char> bytes{static_cast<unsigned char>(data.size()), static_cast<unsigned char>(address >> 8),
                                     static_cast<unsigned char>(address & 0xFF), static_cast<unsigned char>(type)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (unsigned char byte : bytes) sum += byte;
    // The checksum brings the sum of all bytes to zero modulo 256. For AA BB at address 0 the sum
    // is 0x167, its low byte 0x67, and 0x100 - 0x67 gives 0x99, so the line is ":02000000AABB99".
    // The outer mask turns 256 into 0 when the low byte is already zero.
    bytes.push_back(static_cast<unsigned char>((256 - (sum & 0xFF)) & 0xFF));
    std::string line = ":";
    // Two hex digits and the terminating null.
    char pair[3];
    for (unsigned char byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", byte);
        line += pair;
    }
    return line + "\r\n";
}

// A small image with a gap: AA BB at 0, 01 02 03 04 at 0x10.
const std::vector<unsigned char> kImage = {0xAA, 0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04};

// Writes the file whose conversion must give kImage: two data records and an end record. The bytes
// from 2 to 15 are in no record, and kImage expects them as FF, so a comparison also covers the
// filling of gaps.
void Write_Fixture(const std::wstring& hex_path) {
    Write_File(hex_path, Record(0x0000, 0, {0xAA, 0xBB}) + Record(0x0010, 0, {0x01, 0x02, 0x03, 0x04}) +
                             Record(0, 1, {}));
}

int Screen_Dpi() {
    // A null window stands for the whole screen. Only the horizontal value is read, and the layout
    // checks use it for both directions.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

RECT Client_Rect_Of(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // Converts the rectangle's two corners, as two points, from screen coordinates to the parent's
    // client coordinates, the ones in which a child is placed.
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// In twips, right and bottom hold the width and the height, not the edges. A twip is 1/1440 inch,
// so at 96 DPI the box's {210, 270, 4005, 345} means left 14, top 18, width 267 and height 23
// pixels.
void Check_Rect(HWND child, const RECT& twips, int dpi, const std::wstring& what) {
    const RECT rect = Client_Rect_Of(child);
    const int left = MulDiv(twips.left, dpi, 1440);
    const int top = MulDiv(twips.top, dpi, 1440);
    Check_Equal(rect.left, left, what + L" left");
    Check_Equal(rect.top, top, what + L" top");
    Check_Equal(rect.right - rect.left, MulDiv(twips.right, dpi, 1440), what + L" width");
    Check_Equal(rect.bottom - rect.top, MulDiv(twips.bottom, dpi, 1440), what + L" height");
}

// The colours on screen inside a window, counted.
std::map<COLORREF, int> Colours_In(HWND window) {
    // The pixels are copied from the screen, not asked of the window, so anything lying over the
    // window would be counted as well.
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // The negative height asks for rows from top to bottom. At 32 bits a pixel the rows have no
    // padding, which lets the loop below read width * height values in one run.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // GDI may hold drawing calls back in a batch. Without the flush the pixels could be read
    // before the copy has reached them.
    GdiFlush();
    std::map<COLORREF, int> colours;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int i = 0; i < width * height; ++i) {
        const DWORD pixel = pixels[i];
        // A pixel of the bitmap has red in bits 16 to 23, while a COLORREF has red in the lowest
        // byte. The light yellow RGB(255, 255, 192) is 0x00FFFFC0 in the bitmap and 0x00C0FFFF as
        // the key.
        ++colours[RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF)];
    }
    // The bitmap has to leave the memory context before it is deleted. Its deletion also frees the
    // memory behind pixels, so this comes after the loop.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return colours;
}

// GetFocus only knows the calling thread's windows, so the other program's thread has to be asked
// this way. The result is null on failure, which a polling caller takes as not there yet.
HWND Focus_Of(DWORD thread) {
    GUITHREADINFO info{};
    // The call fails unless the structure's size is filled in first.
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// The edit inside the dialog's file-name combo box, which has the same id.
BOOL CALLBACK Find_File_Name_Edit(HWND child, LPARAM found) {
    if (GetDlgCtrlID(child) == kFileNameId && Class_Of(child) == L"Edit") {
        *reinterpret_cast<HWND*>(found) = child;
        // Ends the enumeration, so that the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

// The running program with its window and controls.
class Session {
public:
    // Starts the program, then waits until one of its top-level windows has both the class and the
    // caption. The controls are looked up only after that, so a constructed Session has four
    // usable handles; otherwise the constructor throws.
    Session(const std::wstring& exe, const std::wstring& folder) : program_(exe, folder) {
        window = Wait_For_Value<HWND>(
            [&]() -> HWND {
                for (HWND candidate : Top_Level_Windows(program_.Id(), L"Tarvoss_frmMain")) {
                    if (Text_Of(candidate) == L"Tarvoss Conversion") return candidate;
                }
                return nullptr;
            },
            L"the window \"Tarvoss Conversion\"");
        box = GetDlgItem(window, kBoxId);
        button = GetDlgItem(window, kButtonId);
        bar = GetDlgItem(window, kBarId);
        Check(box && button && bar, L"the window has its three controls");
    }

    DWORD Id() const { return program_.Id(); }
    DWORD Thread() const { return program_.Thread_Id(); }
    const Program& Process() const { return program_; }

    // Wine's dialogs and message boxes share the class #32770, so the caption tells the file
    // dialog apart. It returns null when none is open, which lets it serve both waits for the
    // dialog and checks that there is none.
    HWND Open_Dialog() const {
        for (HWND dialog : Top_Level_Windows(program_.Id(), L"#32770")) {
            if (Text_Of(dialog) == L"Open File") return dialog;
        }
        return nullptr;
    }

    // Looks for a dialog owned by the main window that has the message text's control. The create
    // prompt is owned by the file dialog instead, so it is not taken for a message; Prompt_Of
    // finds that one.
    HWND Message_Box() const {
        for (HWND dialog : Top_Level_Windows(program_.Id(), L"#32770")) {
            if (GetWindow(dialog, GW_OWNER) == window && GetDlgItem(dialog, kMessageTextId)) return dialog;
        }
        return nullptr;
    }

    // A box owned by the open-file dialog: the create prompt.
    HWND Prompt_Of(HWND dialog) const {
        for (HWND candidate : Top_Level_Windows(program_.Id(), L"#32770")) {
            if (GetWindow(candidate, GW_OWNER) == dialog) return candidate;
        }
        return nullptr;
    }

    void Click_Box() const {
        // Posted, not sent: the click opens a modal dialog, and a sent message could keep the
        // driver waiting in the call while it has to operate that dialog.
        PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    }

    HWND Wait_For_Open_Dialog() const {
        return Wait_For_Value<HWND>([&] { return Open_Dialog(); }, L"the open-file dialog");
    }

    void Wait_Until_Dialog_Closed() const {
        Wait_For([&] { return Open_Dialog() == nullptr; }, L"the open-file dialog to close");
    }

    static void Type_File_Name(HWND dialog, const std::wstring& path) {
        HWND field = nullptr;
        // The edit inside the combo box is preferred. Where the enumeration finds none, the
        // control that has the id itself takes the text.
        EnumChildWindows(dialog, Find_File_Name_Edit, reinterpret_cast<LPARAM>(&field));
        if (!field) field = GetDlgItem(dialog, kFileNameId);
        Check(field != nullptr, L"the dialog's file-name field");
        // The system carries the text of WM_SETTEXT over to the other process, so a pointer into
        // the driver's own memory will do here.
        Send(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    }

    // Returns only when no open-file dialog is left. A name that raises the create prompt would
    // keep the dialog open and this wait would fail, so Create_Prompt_Case goes through the steps
    // itself.
    void Choose(const std::wstring& path) const {
        HWND dialog = Wait_For_Open_Dialog();
        Type_File_Name(dialog, path);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        Wait_Until_Dialog_Closed();
    }

    void Cancel_Dialog() const {
        HWND dialog = Wait_For_Open_Dialog();
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        // Waits for this very window to go, not for the absence of any dialog. In Cancel_Case the
        // program opens a new dialog right after the cancel, and a wait for none at all could miss
        // the short gap.
        Wait_For([&] { return !IsWindow(dialog); }, L"the cancelled dialog to close");
    }

    HWND Wait_For_Message() const {
        return Wait_For_Value<HWND>([&] { return Message_Box(); }, L"the message box");
    }

    void Press_Ok(HWND message) const {
        PostMessageW(message, WM_COMMAND, IDOK, 0);
        Wait_For([&] { return !IsWindow(message); }, L"the message box to close");
        // The button is enabled again only after the message has closed. Waiting for it means that
        // the conversion has finished its work in the window before a case checks the window or
        // converts again.
        Wait_For([&] { return IsWindowEnabled(button) != FALSE; }, L"Convert to be enabled again");
    }

    std::wstring Box_Text() const { return Text_Of(box); }

    void Close() {
        PostMessageW(window, WM_CLOSE, 0, 0);
        Wait_For_Exit();
    }

    // Separate from Close because Close_Deferred_Case has sent its WM_CLOSE long before the
    // program ends. The exit code is read only once the program has exited.
    void Wait_For_Exit() const {
        Wait_For([&] { return program_.Has_Exited(); }, L"the program to end after WM_CLOSE");
        Check_Equal(program_.Exit_Code(), 0, L"exit code");
    }

    // Handles of windows that belong to the other process: the driver never destroys them, and
    // they are of use only while the program runs.
    HWND window = nullptr;
    HWND box = nullptr;
    HWND button = nullptr;
    HWND bar = nullptr;

private:
    // Initialised before the constructor's body runs, which needs its process id to find the
    // window.
    Program program_;
};

// Converts through the dialog and returns the message box, still open.
HWND Convert_Chosen(const Session& session, const std::wstring& hex_path) {
    // The file must exist, or the create prompt would hold up Choose. The caller has to close the
    // returned message, since the program does not go on until then.
    session.Click_Box();
    session.Choose(hex_path);
    Check_Equal(session.Box_Text(), hex_path, L"box text after choosing");
    PostMessageW(session.button, BM_CLICK, 0, 0);
    HWND message = session.Wait_For_Message();
    // Together with the last wait in Press_Ok this shows that the button is disabled for the whole
    // conversion, the message included.
    Check(!IsWindowEnabled(session.button), L"Convert stays disabled while the message is shown");
    return message;
}

// Lets the surrounding script take a screenshot while the box is up.
void Screenshot_Handshake(const Arguments& arguments) {
    // Without a screenshot folder there is nobody to answer, so the case does not spend the ten
    // seconds.
    if (arguments.extra.empty()) return;
    const std::wstring ready = arguments.extra + L"\\message-box.ready";
    const std::wstring done = arguments.extra + L"\\message-box.done";
    // Deleted before the ready file is written: an answer left over from an earlier run would
    // otherwise end the wait at once.
    DeleteFileW(done.c_str());
    Write_File(ready, "");
    // Not asserted: without an answer the case goes on after the deadline.
    try {
        Wait_For([&] { return Exists(done); }, L"the screenshot", 10s);
    } catch (const std::exception&) {
    }
    // Removed whether or not an answer came, so that it does not announce a message box that is
    // gone.
    DeleteFileW(ready.c_str());
}

void Window_Case(const Arguments& arguments) {
    Session session(arguments.exe, arguments.work);
    HWND window = session.window;
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    // WS_CAPTION consists of two bits, so the whole mask is compared; a plain test for non-zero
    // would accept a window with only a border.
    Check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU), L"title bar with a close box");
    Check(!(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)), L"no minimize, maximize or sizing frame");
    Check(ex_style & WS_EX_DLGMODALFRAME, L"dialog frame");
    Check(!(ex_style & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW)), L"no taskbar or tool-window styles");
    HWND owner = GetWindow(window, GW_OWNER);
    Check(owner && !IsWindowVisible(owner), L"an invisible owner keeps it off the taskbar");
    Check(GetMenu(window) == nullptr, L"no menu");

    const int dpi = Screen_Dpi();
    RECT client{};
    GetClientRect(window, &client);
    // 5670 by 1515 twips are 378 by 101 pixels at 96 DPI. The client area is checked because the
    // frame around it depends on the system's settings.
    Check_Equal(client.right, MulDiv(5670, dpi, 1440), L"client width");
    Check_Equal(client.bottom, MulDiv(1515, dpi, 1440), L"client height");
    RECT frame{};
    GetWindowRect(window, &frame);
    const int centre_x = (frame.left + frame.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2;
    const int centre_y = (frame.top + frame.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2;
    // One pixel either way is allowed, as the integer halves of odd sizes drop a remainder.
    Check(centre_x >= -1 && centre_x <= 1 && centre_y >= -1 && centre_y <= 1, L"centred on the screen");

    Check_Equal(Class_Of(session.box), L"Edit", L"box class");
    Check_Equal(Class_Of(session.button), L"Button", L"button class");
    Check_Equal(Class_Of(session.bar), L"msctls_progress32", L"bar class");
    Check_Equal(static_cast<long long>(Children(window).size()), 3, L"child windows");
    Check_Equal(session.Box_Text(), L"", L"box text at start");
    Check_Equal(Text_Of(session.button), L"Convert", L"button caption");
    Check(IsWindowEnabled(session.button), L"Convert enabled at start");
    Check(!(GetWindowLongW(session.box, GWL_STYLE) & (ES_READONLY | ES_MULTILINE)), L"single-line, editable box");
    Check_Rect(session.box, RECT{210, 270, 4005, 345}, dpi, L"box");
    Check_Rect(session.button, RECT{4350, 270, 1155, 315}, dpi, L"button");
    // Laid into the box by the Load handler, and hidden.
    Check_Rect(session.bar, RECT{230, 290, 3975, 315}, dpi, L"bar");
    Check(!IsWindowVisible(session.bar), L"bar hidden");
    // With TRUE the message returns the low limit and with FALSE the high one. The last argument
    // is 0 because a pointer would have to be valid in the other process.
    Check_Equal(Send(session.bar, PBM_GETRANGE, TRUE, 0), 0, L"bar range low");
    Check_Equal(Send(session.bar, PBM_GETRANGE, FALSE, 0), 100, L"bar range high");
    bool bar_above_box = false;
    // Goes down the stacking order from the bar. Meeting the box on the way proves that the bar
    // lies above it, and so would be seen over it when shown.
    for (HWND below = GetWindow(session.bar, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT)) {
        if (below == session.box) bar_above_box = true;
    }
    Check(bar_above_box, L"bar stacked above the box");

    // Colours as painted: light yellow behind blue text.
    Send(session.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"WWWWWWWWWWWW"));
    Wait_For(
        [&] {
            // Each exact colour must occur at least once. It is polled because the repaint may
            // come some time after the text was set.
            const auto colours = Colours_In(session.box);
            return colours.count(RGB(255, 255, 192)) && colours.count(RGB(0, 0, 255));
        },
        L"the box painted light yellow with blue text", 5s);
    Send(session.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));

    // Tab order: box, button, and back to the box (the bar takes no focus).
    Wait_For([&] { return Focus_Of(session.Thread()) == session.box; }, L"the focus on the box at start", 5s);
    // Posted so that the key passes through the program's message loop, where Tab is turned into a
    // move of the focus. A sent message would go straight to the control and skip that step.
    PostMessageW(session.box, WM_KEYDOWN, VK_TAB, 0);
    Wait_For([&] { return Focus_Of(session.Thread()) == session.button; }, L"Tab to move to Convert", 5s);
    PostMessageW(session.button, WM_KEYDOWN, VK_TAB, 0);
    Wait_For([&] { return Focus_Of(session.Thread()) == session.box; }, L"Tab to come back to the box", 5s);
    session.Close();
}

void Convert_Case(const Arguments& arguments) {
    // A folder name outside any ANSI code page: wide paths end to end.
    const std::wstring folder = arguments.work + L"\\\u56FA\u4EF6 \u6D4B\u8BD5";
    Make_Folder(folder);
    const std::wstring hex = folder + L"\\app.hex";
    const std::wstring bin = folder + L"\\app.bin";
    Write_Fixture(hex);
    // An image from an earlier run must not be able to satisfy the comparison at the end.
    DeleteFileW(bin.c_str());

    // The program is started in the work folder while the file lies in a folder below it, so the
    // case also shows that the image goes beside the file.
    Session session(arguments.exe, arguments.work);
    session.Click_Box();
    HWND dialog = session.Wait_For_Open_Dialog();
    Check(!IsWindowEnabled(session.window), L"the dialog is modal to the window");
    Check_Equal(Send(GetDlgItem(dialog, kReadOnlyId), BM_GETCHECK), BST_CHECKED, L"read-only box ticked");
    Check_Equal(Text_Of(GetDlgItem(dialog, kFilterId)), L"Intel Hex File(*.HEX)", L"file-type filter");
    // The steps of Choose are written out here because the dialog's own state has to be checked
    // before it is answered.
    Session::Type_File_Name(dialog, hex);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    session.Wait_Until_Dialog_Closed();
    Check_Equal(session.Box_Text(), hex, L"box text after choosing");

    PostMessageW(session.button, BM_CLICK, 0, 0);
    HWND message = session.Wait_For_Message();
    Check(!IsWindowEnabled(session.button), L"Convert stays disabled while the message is shown");
    // The path in the message is the image's, derived from the HEX file's name by changing its
    // ending. The five trailing spaces are part of the expected text.
    Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)), kSuccessText + L"\r\n" + bin + L"     ",
                L"success message");
    Check_Equal(Text_Of(message), kSuccessTitle, L"success title");
    Screenshot_Handshake(arguments);
    session.Press_Ok(message);
    Check(session.Message_Box() == nullptr, L"one message per conversion");
    Check(session.Open_Dialog() == nullptr, L"no dialog after the conversion");
    Check(!IsWindowVisible(session.bar), L"bar hidden after the conversion");
    // Compares all 20 bytes, the 14 filler bytes of the gap among them.
    Check(Read_File(bin) == kImage, L"the image's bytes");
    Check_Equal(session.Box_Text(), hex, L"box keeps its text");
    session.Close();
}

// A file name part under four characters, after a backslash: no image name
// (not fw.bin beside the folder), so the failure message and nothing written.
void Short_Name_Case(const Arguments& arguments) {
    const std::wstring folder = arguments.work + L"\\fw";
    Make_Folder(folder);
    // The name "app" has three characters and no ending. The file does exist, so the failure
    // cannot come from a missing file, which would bring up the dialog instead, as Cancel_Case
    // shows.
    const std::wstring hex = folder + L"\\app";
    const std::wstring outside = arguments.work + L"\\fw.bin";
    Write_Fixture(hex);
    DeleteFileW(outside.c_str());

    Session session(arguments.exe, arguments.work);
    // The path is put straight into the box, so the conversion starts without the file dialog.
    Send(session.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(hex.c_str()));
    PostMessageW(session.button, BM_CLICK, 0, 0);
    HWND message = session.Wait_For_Message();
    Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)), kFailureText, L"failure message");
    Check_Equal(Text_Of(message), kFailureTitle, L"failure title");
    session.Press_Ok(message);
    Check(session.Open_Dialog() == nullptr, L"no dialog after the failure");
    Check(GetFileAttributesW(outside.c_str()) == INVALID_FILE_ATTRIBUTES, L"no image outside the file's folder");
    // The other place where a wrongly cut name could end up: the folder with an empty name before
    // the ending.
    Check(GetFileAttributesW((folder + L"\\.bin").c_str()) == INVALID_FILE_ATTRIBUTES, L"no image in the folder");
    Check_Equal(session.Box_Text(), hex, L"box keeps its text");
    session.Close();
}

void Cancel_Case(const Arguments& arguments) {
    const std::wstring hex = arguments.work + L"\\chosen.hex";
    Write_Fixture(hex);
    Session session(arguments.exe, arguments.work);

    // A click, then a cancel: the text stays, nothing is shown.
    const std::wstring typed = L"  typed by hand.hex ";
    // The spaces at both ends are deliberate: the later comparisons would notice if the text were
    // trimmed or rewritten.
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
    // Cancel_Dialog has already seen the first dialog destroyed, so the one found here is a new
    // one.
    session.Wait_For_Open_Dialog();
    Check(!IsWindowEnabled(session.button), L"Convert disabled during the file check");
    Check_Equal(session.Box_Text(), typed, L"box text while the dialog reopens");
    session.Choose(hex);
    HWND message = session.Wait_For_Message();
    // The conversion goes on by itself with the chosen file: the button is not pressed a second
    // time.
    Check_Equal(Text_Of(message), kSuccessTitle, L"title after the repeated check");
    session.Press_Ok(message);
    session.Close();
}

void Create_Prompt_Case(const Arguments& arguments) {
    const std::wstring missing = arguments.work + L"\\not there.hex";
    // The prompt appears only for a file that does not exist.
    DeleteFileW(missing.c_str());
    Session session(arguments.exe, arguments.work);

    // Answered no: back in the dialog, and a cancel leaves the box empty.
    session.Click_Box();
    HWND dialog = session.Wait_For_Open_Dialog();
    Session::Type_File_Name(dialog, missing);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // Looked up by its owner, so neither the file dialog itself nor a message of the main window
    // can be mistaken for it.
    HWND prompt = Wait_For_Value<HWND>([&] { return session.Prompt_Of(dialog); }, L"the create prompt");
    PostMessageW(prompt, WM_COMMAND, IDNO, 0);
    Wait_For([&] { return !IsWindow(prompt); }, L"the prompt to close");
    // The prompt is closed by now, so this shows that the refusal ended only the prompt and not
    // the dialog beneath it.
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

// Plemondra.dll in the current folder only is never loaded; beside the
// program it is, even by a program that failed to find it before.
void Unsafe_Search_Case(const Arguments& arguments) {
    // Two separate folders: this one gets the program without its library, the other gets the
    // library and the HEX file.
    const std::wstring bare = arguments.work + L"\\program";
    const std::wstring data = arguments.work + L"\\data";
    Make_Folder(bare);
    Make_Folder(data);
    const std::wstring exe = bare + L"\\Tarvoss.exe";
    const std::wstring library = Folder_Of(arguments.exe) + L"\\Plemondra.dll";
    // A library left here by an earlier run would make the first conversion succeed and spoil the
    // case.
    DeleteFileW((bare + L"\\Plemondra.dll").c_str());
    Check(CopyFileW(arguments.exe.c_str(), exe.c_str(), FALSE), L"copy Tarvoss.exe");
    Check(CopyFileW(library.c_str(), (data + L"\\Plemondra.dll").c_str(), FALSE), L"copy Plemondra.dll");
    const std::wstring hex = data + L"\\app.hex";
    Write_Fixture(hex);

    // Runs the copied program in the data folder, so that its current folder is the one with the
    // library in it.
    Session session(exe, data);
    HWND message = Convert_Chosen(session, hex);
    Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)), kFailureText, L"failure message");
    Check_Equal(Text_Of(message), kFailureTitle, L"failure title");
    session.Press_Ok(message);

    // The same session goes on, so the second conversion succeeds only if the program looks for
    // the library again after the first failure.
    Check(CopyFileW(library.c_str(), (bare + L"\\Plemondra.dll").c_str(), FALSE), L"copy Plemondra.dll beside");
    message = Convert_Chosen(session, hex);
    Check_Equal(Text_Of(GetDlgItem(message, kMessageTextId)), kSuccessText + L"\r\n" + data + L"\\app.bin     ",
                L"success message once the library is beside the program");
    session.Press_Ok(message);
    Check(Read_File(data + L"\\app.bin") == kImage, L"the image's bytes");
    session.Close();
}

// A close asked for while a dialog or a message is up waits for it, then
// ends the program.
void Close_Deferred_Case(const Arguments& arguments) {
    const std::wstring hex = arguments.work + L"\\app.hex";
    Write_Fixture(hex);
    {
        // Each half has a scope of its own, so the first program is finished with before the
        // second one starts.
        Session session(arguments.exe, arguments.work);
        session.Click_Box();
        HWND dialog = session.Wait_For_Open_Dialog();
        // Sent, not posted, so that the program has dealt with the close request before the next
        // line looks at its windows.
        Send(session.window, WM_CLOSE);
        Check(IsWindow(session.window) && IsWindow(dialog), L"window and dialog stay after WM_CLOSE");
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        // No second WM_CLOSE is sent: the program has to remember the first one and end once the
        // dialog is gone.
        session.Wait_For_Exit();
    }
    {
        Session session(arguments.exe, arguments.work);
        HWND message = Convert_Chosen(session, hex);
        Send(session.window, WM_CLOSE);
        Check(IsWindow(session.window) && IsWindow(message), L"window and message stay after WM_CLOSE");
        // Press_Ok would not do here, as it waits for the button to be enabled again, while the
        // window is about to go.
        PostMessageW(message, WM_COMMAND, IDOK, 0);
        session.Wait_For_Exit();
    }
}

// The width the box's font gives its text, in pixels: WM_GETFONT does not
// cross processes in Wine, and the font's handle would say nothing of its size.
constexpr wchar_t kWidthText[] = L"WWWWWWWWWW";
int Text_Width(HWND box) {
    // The horizontal position is in the low word of the result. The cast to short keeps it
    // negative for a character scrolled out to the left, where an unsigned value would be huge.
    const auto x_of = [&](WPARAM index) { return static_cast<short>(LOWORD(Send(box, EM_POSFROMCHAR, index))); };
    // The array has ten letters and a terminating null, so its size is 11 and the last letter has
    // index 9. The distance from the first to the last letter covers nine letter widths and leaves
    // out the margin.
    return x_of(std::size(kWidthText) - 2) - x_of(0);
}

// Moved to a screen of another DPI: the window takes the suggested place,
// and the client area, the controls and the font follow the new DPI, always
// from the twips, so a move back gives exactly the first layout.
void Dpi_Changed_Case(const Arguments& arguments) {
    Session session(arguments.exe, arguments.work);
    Send(session.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kWidthText));
    // Used below as the width at 96 DPI, so the case depends on a screen that starts at that
    // value.
    const int first_width = Text_Width(session.box);
    Check(first_width > 0, L"the box's text has a width");

    const struct {
        int dpi;
        RECT suggested;  // deliberately not the size the twips give
    } moves[] = {
        {144, {40, 30, 700, 300}},
        {120, {10, 20, 500, 250}},
        {96, {120, 90, 300, 200}},
    };
    for (const auto& move : moves) {
        const std::wstring at = L" at " + std::to_wstring(move.dpi) + L" DPI";
        // The message carries a pointer to the rectangle, which the program reads in its own
        // address space. The rectangle therefore has to be copied into that process first; a
        // pointer into the driver would mean nothing there.
        const LPARAM suggested = session.Process().Copy_In(&move.suggested, sizeof move.suggested);
        Send(session.window, WM_DPICHANGED, MAKEWPARAM(move.dpi, move.dpi), suggested);

        RECT frame{};
        GetWindowRect(session.window, &frame);
        // Only the place is compared with the suggestion. The size has to follow from the twips,
        // as the next checks show.
        Check_Equal(frame.left, move.suggested.left, L"window left" + at);
        Check_Equal(frame.top, move.suggested.top, L"window top" + at);
        RECT client{};
        GetClientRect(session.window, &client);
        // At 144 DPI the client area is 567 by 152 pixels: 1515 twips give 151.5, and MulDiv
        // rounds a half up. At 120 DPI it is 473 by 126.
        Check_Equal(client.right, MulDiv(5670, move.dpi, 1440), L"client width" + at);
        Check_Equal(client.bottom, MulDiv(1515, move.dpi, 1440), L"client height" + at);
        Check_Rect(session.box, RECT{210, 270, 4005, 345}, move.dpi, L"box" + at);
        Check_Rect(session.button, RECT{4350, 270, 1155, 315}, move.dpi, L"button" + at);
        Check_Rect(session.bar, RECT{230, 290, 3975, 315}, move.dpi, L"bar" + at);

        // Glyphs round to whole pixels, so the text scales only nearly as the DPI.
        const int width = Text_Width(session.box);
        // A first width of 90 pixels would give 135 at 144 DPI, with a tolerance of 13 either way:
        // 122 to 148 is accepted.
        const int expected = MulDiv(first_width, move.dpi, 96);
        std::fwprintf(stdout, L"dpi_changed: text %d pixels wide%ls, %d at 96 DPI\n", width, at.c_str(), first_width);
        Check(width >= expected - expected / 10 && width <= expected + expected / 10,
              L"the font follows" + at + L": text " + std::to_wstring(width) + L" pixels wide, not about " +
                  std::to_wstring(expected));
        // Back at 96 DPI no tolerance applies. A font scaled from the previous one, not from its
        // original size, could have gathered rounding errors by now.
        if (move.dpi == 96) Check_Equal(width, first_width, L"the first font again" + at);
    }
    session.Close();
}

// The command-line tool with a name outside any ANSI code page: the wide
// command line reaches the core as UTF-8, and the default output name keeps
// the letters whole.
void Cli_Unicode_Case(const Arguments& arguments) {
    const std::wstring folder = arguments.work + L"\\固件 测试";
    Make_Folder(folder);
    const std::wstring hex = folder + L"\\程序 é.hex";
    const std::wstring bin = folder + L"\\程序 é.bin";
    Write_Fixture(hex);
    // The file found at the end has to come from this run, since its name is not given to the tool
    // but derived by it.
    DeleteFileW(bin.c_str());
    // The quotes keep the path one argument, as both the folder and the file name contain a space.
    Program cli(Folder_Of(arguments.exe) + L"\\tarvoss-cli.exe", arguments.work, L"-q \"" + hex + L"\"");
    Wait_For([&] { return cli.Has_Exited(); }, L"tarvoss-cli to finish", 60s);
    Check_Equal(cli.Exit_Code(), 0, L"tarvoss-cli exit code");
    Check(Read_File(bin) == kImage, L"the image's bytes under the default name");
}

// A real, large file through the window gives the command-line tool's image,
// in a time that shows the per-line event pump stays cheap.
void Large_Case(const Arguments& arguments) {
    Check(!arguments.extra.empty(), L"a HEX file to convert");
    const std::wstring hex = arguments.work + L"\\large.hex";
    const std::wstring bin = arguments.work + L"\\large.bin";
    const std::wstring reference = arguments.work + L"\\reference.bin";
    // Converting a copy puts the image into the work folder and leaves the folder of the given
    // file alone.
    Check(CopyFileW(arguments.extra.c_str(), hex.c_str(), FALSE), L"copy " + arguments.extra);
    DeleteFileW(bin.c_str());
    DeleteFileW(reference.c_str());

    {
        // Runs to its end before the window is started, so the reference is complete and the two
        // conversions do not share the machine while one is timed.
        Program cli(Folder_Of(arguments.exe) + L"\\tarvoss-cli.exe", arguments.work,
                    L"-q \"" + hex + L"\" \"" + reference + L"\"");
        Wait_For([&] { return cli.Has_Exited(); }, L"tarvoss-cli to finish", 60s);
        Check_Equal(cli.Exit_Code(), 0, L"tarvoss-cli exit code");
    }

    Session session(arguments.exe, arguments.work);
    session.Click_Box();
    session.Choose(hex);
    const auto start = std::chrono::steady_clock::now();
    PostMessageW(session.button, BM_CLICK, 0, 0);
    bool bar_seen = false;
    HWND message = Wait_For_Value<HWND>(
        [&] {
            // Looks for the bar on each poll as a side effect. A bar shown only between two polls
            // is missed, so the result is printed below but not checked.
            bar_seen = bar_seen || IsWindowVisible(session.bar);
            return session.Message_Box();
        },
        L"the message after a large conversion", 60s);
    // Includes the delay until the poll notices the message. The figure is only printed; the one
    // limit the case sets is the 60 second wait.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::fwprintf(stdout, L"large: %lld ms from Convert to the message, bar %ls\n",
                  static_cast<long long>(elapsed.count()), bar_seen ? L"seen" : L"not caught");
    Check_Equal(Text_Of(message), kSuccessTitle, L"success title");
    session.Press_Ok(message);
    const auto image = Read_File(bin);
    // Two empty images would be equal too, so the first one is required to hold something.
    Check(!image.empty() && image == Read_File(reference), L"the window's image equals the command line's");
    Check(!IsWindowVisible(session.bar), L"bar hidden after the conversion");
    session.Close();
}

}  // namespace

// Returns 0 when the case passed, 1 when it failed and 2 when the command line is wrong, so a
// calling script can tell a failed case from a mistaken call.
int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fwprintf(stderr, L"usage: tarvoss_driver CASE TARVOSS_EXE WORK_FOLDER [EXTRA]\n");
        return 2;
    }
    const std::wstring name = argv[1];
    // The case's name is left as given, while the paths are brought to the form the cases rely on.
    Arguments arguments{Windows_Path(argv[2]), Windows_Path(argv[3]), argc > 4 ? Windows_Path(argv[4]) : L""};
    const std::map<std::wstring, void (*)(const Arguments&)> cases = {
        {L"window", Window_Case},
        {L"convert", Convert_Case},
        {L"cancel", Cancel_Case},
        {L"short_name", Short_Name_Case},
        {L"create_prompt", Create_Prompt_Case},
        {L"unsafe_search", Unsafe_Search_Case},
        {L"close_deferred", Close_Deferred_Case},
        {L"dpi_changed", Dpi_Changed_Case},
        {L"large", Large_Case},
        {L"cli_unicode", Cli_Unicode_Case},
    };
    // Looked up before anything is created, so a misspelt name leaves no folder behind.
    const auto found = cases.find(name);
    if (found == cases.end()) {
        std::fwprintf(stderr, L"unknown case %ls\n", name.c_str());
        return 2;
    }
    try {
        // The cases write straight into the work folder, so it has to exist before the chosen one
        // starts.
        Make_Folder(arguments.work);
        found->second(arguments);
    } catch (const std::exception&) {
        // A failed check or an expired wait arrives here as an exception. The case's objects have
        // been destroyed on the way, the Program objects among them.
        return 1;
    }
    std::fwprintf(stdout, L"%ls: passed\n", name.c_str());
    return 0;
}
