// The main window on Win32: builds the designed controls, turns window
// messages into the shared window logic's events, and is its toolkit.
#ifndef TARVOSS_WIN32_MAIN_WINDOW_H
#define TARVOSS_WIN32_MAIN_WINDOW_H

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "Controls.h"
#include "Dialogs.h"
#include "Dpi_Scale.h"
#include "Drop_Target.h"
#include "window/System_File_Lookup.h"
#include "Message_Pump.h"
#include "window/Toolkit.h"
#include "window/frmMain.h"

class Main_Window final : public Toolkit::Window {
public:
    explicit Main_Window(HINSTANCE instance);
    Main_Window(const Main_Window&) = delete;
    Main_Window& operator=(const Main_Window&) = delete;
    ~Main_Window();

    // Creates the window and its controls, runs the Load handler, puts the
    // program's first argument (when there is one) into the box and shows
    // the window centred; false when the window cannot be created.
    bool Create(const std::u8string* first_argument);
    // The message loop, until the window has closed.
    int Run() { return pump_.Run(); }

    void Set_Caption(const std::u8string& caption) override;
    void Close() override;

private:
    static LRESULT CALLBACK Window_Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK Box_Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR self);
    LRESULT Handle_Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    BOOL On_Create(HWND hwnd, LPCREATESTRUCTW create);
    void On_Activate(HWND hwnd, UINT state, HWND other, BOOL minimized);
    void On_Command(HWND hwnd, int id, HWND control, UINT code);
    void On_Drop_Files(HWND hwnd, HDROP drop);
    HBRUSH On_Ctl_Color_Edit(HWND hwnd, HDC dc, HWND control, int type);
    // Moved to a screen of another DPI: `suggested` is the system's new frame.
    void On_Dpi_Changed(HWND hwnd, UINT dpi, const RECT* suggested);
    void On_Close(HWND hwnd);
    // Minimize and maximize refused, whoever asks: the window stays as designed.
    void On_Sys_Command(HWND hwnd, UINT command, int x, int y);
    void On_Window_Pos_Changed(HWND hwnd, const WINDOWPOS* position);
    // The session ends during a conversion: the unfinished image goes, the
    // earlier one stays, and the program ends with the session.
    BOOL On_Query_End_Session(HWND hwnd);
    void On_End_Session(HWND hwnd, BOOL ending);
    // A window manager (Wine's managed mode) draws the frame: what it does to
    // the window arrives as a move or a minimize to be turned back.
    void Take_Window_Manager_Changes();
    void Show_Normal_Again();
    void On_Destroy(HWND hwnd);
    void On_Nc_Destroy(HWND hwnd);

    HWND Create_Child(const wchar_t* window_class, const wchar_t* text, DWORD style, DWORD ex_style, int id);
    void Set_Font(HFONT font);
    void Size_And_Centre();
    void Place_Window(int left, int top);

    HINSTANCE instance_;
    HWND owner_ = nullptr;   // invisible: an owned window gets no taskbar button
    HWND window_ = nullptr;
    HWND focus_ = nullptr;   // the control to give the focus back to on activation
    HFONT font_ = nullptr;
    Dpi_Scale scale_;
    bool window_manager_ = false;

    Edit_Box txtHexFileName_;
    Push_Button cmdConvert_;
    Progress_Control ProgressBar1_;
    Open_File_Dialog CommonDlg_;
    Message_Box_Dialog messages_;
    Message_Pump pump_;
    System_File_Lookup files_;
    frmMain logic_;
    Drop_Target drop_target_{logic_};
};

#endif
