// Tarvoss.exe as the end-to-end cases and the timing drive it: the program
// started, its window and controls found, its dialogs and message boxes
// answered through window messages; and the files they convert.
#ifndef TARVOSS_TESTS_WIN32_TARVOSS_SESSION_H
#define TARVOSS_TESTS_WIN32_TARVOSS_SESSION_H

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Driver_Support.h"
#include "win32/resource.h"

namespace Driver {

// Controls of Wine's open-file dialog and message box.
constexpr int kFileNameId = 0x47c;
constexpr int kReadOnlyId = 0x410;
constexpr int kFilterId = 0x470;
constexpr int kMessageTextId = 0xFFFF;

extern const std::wstring kSuccessText;   // 格式转化成功！
extern const std::wstring kFailureText;   // 格式转化失败！
extern const std::wstring kSuccessTitle;  // 提示
extern const std::wstring kFailureTitle;  // 错误

// Backslashes, no trailing separator.
std::wstring Windows_Path(std::wstring path);
// With every missing parent.
void Make_Folder(const std::wstring& path);

// A small image with a gap: AA BB at 0, 01 02 03 04 at 0x10.
extern const std::vector<unsigned char> kImage;
void Write_Fixture(const std::wstring& hex_path);
// The benchmark input (tests/support's fixture): a 64 KiB image in 16-byte
// records, then extended-address records that change nothing up to the
// size, then the end; and its image.
void Write_Padded_Input(const std::wstring& hex_path, std::size_t size);
std::vector<unsigned char> Padded_Image();

int Screen_Dpi();
// A child's rectangle in its parent's client coordinates.
RECT Client_Rect_Of(HWND child);
// Twips to pixels by edges, rounded as MulDiv rounds.
void Check_Rect(HWND child, const RECT& twips, int dpi, const std::wstring& what);

// The running program with its window and controls.
class Session {
public:
    Session(const std::wstring& exe, const std::wstring& folder, const std::wstring& arguments = L"");

    const Program& Process() const { return program_; }
    DWORD Thread() const { return program_.Thread_Id(); }

    HWND Open_Dialog() const;
    HWND Message_Box() const;
    // A box owned by the open-file dialog: the create prompt.
    HWND Prompt_Of(HWND dialog) const;

    void Click_Box() const;
    HWND Wait_For_Open_Dialog() const;
    void Wait_Until_Dialog_Closed() const;
    static void Type_File_Name(HWND dialog, const std::wstring& path);
    // In the open dialog: the path typed and Open pressed.
    void Choose(const std::wstring& path) const;
    void Cancel_Dialog() const;
    HWND Wait_For_Message() const;
    void Press_Ok(HWND message) const;
    std::wstring Box_Text() const { return Text_Of(box); }
    // The index of the first character the box shows.
    int First_Visible_Character() const;
    void Close();
    void Wait_For_Exit() const;

    HWND window = nullptr;
    HWND box = nullptr;
    HWND button = nullptr;
    HWND bar = nullptr;

private:
    Program program_;
};

// Converts through the dialog and returns the message box, still open.
HWND Convert_Chosen(const Session& session, const std::wstring& hex_path);

}  // namespace Driver

#endif
