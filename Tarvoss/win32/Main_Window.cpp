#include "Main_Window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <filesystem>

#include "Native_Text.h"
#include "os/Unfinished_Files.h"
#include "Window_Manager.h"
#include "window/frmMain_Design.h"
#include "resource.h"

namespace {

constexpr wchar_t kWindowClass[] = L"Tarvoss_frmMain";
constexpr wchar_t kOwnerClass[] = L"Tarvoss_Owner";
// A fixed dialog frame with a close box only.
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
// Posted to itself: show the window normal again once the change that took
// it away has run its course.
constexpr UINT kShowNormalAgain = WM_APP + 1;

}  // namespace

// windowsx.h stops short of WM_DPICHANGED; its cracker in the same style:
// void On_Dpi_Changed(HWND hwnd, UINT dpi, const RECT* suggested)
#define HANDLE_WM_DPICHANGED(hwnd, wParam, lParam, fn) \
    ((fn)((hwnd), HIWORD(wParam), reinterpret_cast<const RECT*>(lParam)), 0L)

Main_Window::Main_Window(HINSTANCE instance)
    : instance_(instance),
      logic_(Toolkit::Controls{*this, txtHexFileName_, cmdConvert_, ProgressBar1_, CommonDlg_, messages_, pump_,
                               files_},
             std::filesystem::current_path().u8string()) {}

Main_Window::~Main_Window() {
    if (window_) DestroyWindow(window_);
    if (owner_) DestroyWindow(owner_);
    if (font_) DeleteObject(font_);
}

bool Main_Window::Create(const std::u8string* first_argument) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = instance_;
    window_class.lpszClassName = kOwnerClass;
    RegisterClassExW(&window_class);
    window_class.lpfnWndProc = Window_Procedure;
    window_class.lpszClassName = kWindowClass;
    // Alt+Tab's large icon and the small one, each drawn at its own size.
    window_class.hIcon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_TARVOSS), IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    window_class.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_TARVOSS), IMAGE_ICON,
                                                         GetSystemMetrics(SM_CXSMICON),
                                                         GetSystemMetrics(SM_CYSMICON), 0));
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassExW(&window_class);

    owner_ = CreateWindowExW(0, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, nullptr);
    const std::wstring caption = Native_Text::From_Utf8(frmMain_Design::kCaption);
    if (!CreateWindowExW(kExStyle, kWindowClass, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr, instance_, this)) {
        return false;
    }
    // Set on the window too, where WM_GETICON (and so Alt+Tab) looks first.
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(window_class.hIcon));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(window_class.hIconSm));
    Size_And_Centre();
    logic_.Form_Load();
    if (first_argument) logic_.File_Named(*first_argument);
    DragAcceptFiles(window_, TRUE);
    drop_target_.Register(window_);
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    Take_Window_Manager_Changes();
    return true;
}

void Main_Window::Set_Caption(const std::u8string& caption) {
    SetWindowTextW(window_, Native_Text::From_Utf8(caption).c_str());
}

void Main_Window::Close() {
    if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK Main_Window::Window_Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Main_Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (auto* self = reinterpret_cast<Main_Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
        return self->Handle_Message(hwnd, message, wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Main_Window::Handle_Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_MSG(hwnd, WM_CREATE, On_Create);
        HANDLE_MSG(hwnd, WM_ACTIVATE, On_Activate);
        HANDLE_MSG(hwnd, WM_COMMAND, On_Command);
        HANDLE_MSG(hwnd, WM_DROPFILES, On_Drop_Files);
        HANDLE_MSG(hwnd, WM_CTLCOLOREDIT, On_Ctl_Color_Edit);
        HANDLE_MSG(hwnd, WM_DPICHANGED, On_Dpi_Changed);
        HANDLE_MSG(hwnd, WM_CLOSE, On_Close);
        HANDLE_MSG(hwnd, WM_SYSCOMMAND, On_Sys_Command);
        HANDLE_MSG(hwnd, WM_WINDOWPOSCHANGED, On_Window_Pos_Changed);
        HANDLE_MSG(hwnd, WM_QUERYENDSESSION, On_Query_End_Session);
        HANDLE_MSG(hwnd, WM_ENDSESSION, On_End_Session);
        case kShowNormalAgain: Show_Normal_Again(); return 0;
        HANDLE_MSG(hwnd, WM_DESTROY, On_Destroy);
        HANDLE_MSG(hwnd, WM_NCDESTROY, On_Nc_Destroy);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND Main_Window::Create_Child(const wchar_t* window_class, const wchar_t* text, DWORD style, DWORD ex_style,
                               int id) {
    HWND child = CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                                 window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    SetWindowFont(child, font_, FALSE);
    return child;
}

BOOL Main_Window::On_Create(HWND hwnd, LPCREATESTRUCTW /*create*/) {
    scale_.Measure(hwnd);
    font_ = scale_.Create_Message_Font();

    // Created in tab order: box, button, bar.
    const std::wstring convert = Native_Text::From_Utf8(frmMain_Design::kConvertCaption);
    txtHexFileName_.Attach(Create_Child(WC_EDITW, L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                                        IDC_TXTHEXFILENAME),
                           scale_);
    cmdConvert_.Attach(Create_Child(WC_BUTTONW, convert.c_str(), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
                                    IDC_CMDCONVERT),
                       scale_);
    ProgressBar1_.Attach(Create_Child(PROGRESS_CLASSW, L"", WS_VISIBLE, 0, IDC_PROGRESSBAR1), scale_);
    if (!txtHexFileName_.Handle() || !cmdConvert_.Handle() || !ProgressBar1_.Handle()) return FALSE;
    // The bar lies above the box; it takes no focus, so Tab still goes box, button.
    SetWindowPos(ProgressBar1_.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowSubclass(txtHexFileName_.Handle(), Box_Procedure, 0, reinterpret_cast<DWORD_PTR>(this));

    txtHexFileName_.Set_Geometry(frmMain_Design::kTxtHexFileName);
    txtHexFileName_.Set_Colours(frmMain_Design::kBoxBackground, frmMain_Design::kBoxText);
    cmdConvert_.Set_Geometry(frmMain_Design::kCmdConvert);
    ProgressBar1_.Set_Geometry(frmMain_Design::kProgressBar1);

    CommonDlg_.Set_Owner(hwnd);
    messages_.Set_Owner(hwnd);
    pump_.Set_Window(hwnd);
    focus_ = txtHexFileName_.Handle();
    return TRUE;
}

// The new font goes to every control before the old one is deleted.
void Main_Window::Set_Font(HFONT font) {
    for (HWND control : {txtHexFileName_.Handle(), cmdConvert_.Handle(), ProgressBar1_.Handle()}) {
        SetWindowFont(control, font, TRUE);
    }
    if (font_) DeleteObject(font_);
    font_ = font;
}

void Main_Window::Size_And_Centre() {
    const SIZE client = scale_.To_Pixels(frmMain_Design::kClientWidth, frmMain_Design::kClientHeight);
    const SIZE frame = scale_.Frame_Size(client, kStyle, kExStyle);
    Place_Window((GetSystemMetrics(SM_CXSCREEN) - frame.cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - frame.cy) / 2);
}

// Sized round the designed client area, at the scale's DPI now.
void Main_Window::Place_Window(int left, int top) {
    const SIZE client = scale_.To_Pixels(frmMain_Design::kClientWidth, frmMain_Design::kClientHeight);
    const SIZE frame = scale_.Frame_Size(client, kStyle, kExStyle);
    SetWindowPos(window_, nullptr, left, top, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame drawn need not be the one computed (Wine keeps it at the
    // system DPI whatever the window's): the client area is what must be right.
    RECT actual{};
    GetClientRect(window_, &actual);
    if (actual.right != client.cx || actual.bottom != client.cy) {
        SetWindowPos(window_, nullptr, 0, 0, frame.cx + client.cx - actual.right, frame.cy + client.cy - actual.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The suggested frame keeps the window's place; its size comes from the
// twips, so the client area stays as designed whatever the system rounded.
void Main_Window::On_Dpi_Changed(HWND /*hwnd*/, UINT dpi, const RECT* suggested) {
    scale_.Set_Dpi(static_cast<int>(dpi));
    Set_Font(scale_.Create_Message_Font());
    txtHexFileName_.Lay_Out();
    cmdConvert_.Lay_Out();
    ProgressBar1_.Lay_Out();
    RECT frame{};
    if (suggested) {
        frame = *suggested;
    } else {
        GetWindowRect(window_, &frame);
    }
    Place_Window(frame.left, frame.top);
}

// As a dialog does: the focus returns to the control that last had it.
void Main_Window::On_Activate(HWND hwnd, UINT state, HWND /*other*/, BOOL minimized) {
    if (state == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) focus_ = focus;
    } else if (!minimized && focus_ && IsWindowEnabled(focus_)) {
        SetFocus(focus_);
    }
}

void Main_Window::On_Command(HWND /*hwnd*/, int id, HWND /*control*/, UINT code) {
    if (id == IDC_CMDCONVERT && code == BN_CLICKED) logic_.cmdConvert_Click();
}

// Files dropped from Explorer: the first one's path goes to the logic.
void Main_Window::On_Drop_Files(HWND /*hwnd*/, HDROP drop) {
    std::wstring path;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        path.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
        path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
    }
    DragFinish(drop);
    if (!path.empty()) logic_.File_Dropped(Native_Text::To_Utf8(path));
}

HBRUSH Main_Window::On_Ctl_Color_Edit(HWND hwnd, HDC dc, HWND control, int /*type*/) {
    if (control == txtHexFileName_.Handle()) return txtHexFileName_.Paint_Colours(dc);
    return FORWARD_WM_CTLCOLOREDIT(hwnd, dc, control, DefWindowProcW);
}

void Main_Window::On_Close(HWND hwnd) {
    if (logic_.Close_Requested()) DestroyWindow(hwnd);
}

// Wine under a window manager tells of the manager's minimize only to a
// window that has a minimize box, and the manager draws the frame anyway:
// there the box costs nothing that shows, and the minimize is heard, and
// turned back.
void Main_Window::Take_Window_Manager_Changes() {
    window_manager_ = Window_Manager_Draws_The_Frame();
    if (!window_manager_) return;
    SetWindowLongW(window_, GWL_STYLE, static_cast<LONG>(static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)) | WS_MINIMIZEBOX));
}

void Main_Window::On_Sys_Command(HWND hwnd, UINT command, int x, int y) {
    switch (command & 0xFFF0) {
        case SC_MINIMIZE:
            // Under a window manager it has hidden the window already: back.
            if (window_manager_) PostMessageW(hwnd, kShowNormalAgain, 0, 0);
            return;
        case SC_MAXIMIZE:
            return;
        default:
            FORWARD_WM_SYSCOMMAND(hwnd, command, x, y, DefWindowProcW);
    }
}

// A window manager's full screen takes the frame away and puts the window
// in the screen's corner, its caption above the screen's top: turned back.
void Main_Window::On_Window_Pos_Changed(HWND hwnd, const WINDOWPOS* position) {
    FORWARD_WM_WINDOWPOSCHANGED(hwnd, position, DefWindowProcW);
    if (!window_manager_ || (position->flags & SWP_NOMOVE) || IsIconic(hwnd)) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    if (position->y < monitor.rcMonitor.top) PostMessageW(hwnd, kShowNormalAgain, 0, 0);
}

// Withdrawn and shown again, as first shown: the window manager forgets
// what it did, Wine maps the window anew, centred and active.
void Main_Window::Show_Normal_Again() {
    if (!window_) return;
    ShowWindow(window_, SW_HIDE);
    Size_And_Centre();
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
}

BOOL Main_Window::On_Query_End_Session(HWND /*hwnd*/) { return TRUE; }

void Main_Window::On_End_Session(HWND /*hwnd*/, BOOL ending) {
    if (!ending) return;
    Unfinished_Files::Remove_All();
    // Nothing more to run: the conversion's own stack below this must not
    // go on writing, and the session waits for no clean-up.
    TerminateProcess(GetCurrentProcess(), ERROR_SHUTDOWN_IN_PROGRESS);
}

void Main_Window::On_Destroy(HWND /*hwnd*/) {
    drop_target_.Revoke();
    PostQuitMessage(0);
}

void Main_Window::On_Nc_Destroy(HWND hwnd) {
    RemoveWindowSubclass(txtHexFileName_.Handle(), Box_Procedure, 0);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    window_ = nullptr;
}

// An edit control has no click notification: a left button release is the
// box's Click, handled once the edit has finished with the release itself.
LRESULT CALLBACK Main_Window::Box_Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                            DWORD_PTR self) {
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    if (message == WM_LBUTTONUP) reinterpret_cast<Main_Window*>(self)->logic_.txtHexFileName_Click();
    return result;
}
