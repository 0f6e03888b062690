#include "Dialogs.h"

#include <commdlg.h>

#include <vector>

#include "Dialog_History.h"
#include "Native_Text.h"
#include "Window_Manager.h"

namespace {

// Under a window manager the owner is not made active again by itself once
// a modal window goes (Wine leaves the focus with the window that is gone);
// asked for, as Windows itself does.
void Activate(HWND owner) {
    if (!owner || !IsWindow(owner)) return;
    SetForegroundWindow(owner);
    SetActiveWindow(owner);
}

// After the create prompt, a window within the dialog, a window manager
// gives the focus back to the dialog, which is closing too, and to nothing
// after it; Wine asks it for no other. Mapped anew, the window takes the
// focus as a new window does.
void Activate_After_Prompt(HWND owner, const std::wstring& chosen) {
    if (!owner || GetFileAttributesW(chosen.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    if (!Window_Manager_Draws_The_Frame()) return;
    ShowWindow(owner, SW_HIDE);
    ShowWindow(owner, SW_SHOW);
}

}  // namespace

void Open_File_Dialog::Set_Title(const std::u8string& title) { title_ = Native_Text::From_Utf8(title); }

void Open_File_Dialog::Set_Filter(const std::u8string& filter) {
    filter_ = Native_Text::From_Utf8(filter);
    for (wchar_t& character : filter_) {
        if (character == L'|') character = L'\0';
    }
    filter_.push_back(L'\0');  // c_str() adds the second, final NUL
}

Toolkit::Open_File_Dialog::Outcome Open_File_Dialog::Show_Open() {
    // Long paths fit: the size is counted in characters, not bytes.
    std::vector<wchar_t> path(32768, L'\0');
    OPENFILENAMEW settings{};
    settings.lStructSize = sizeof settings;
    settings.hwndOwner = owner_;
    settings.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
    settings.nFilterIndex = 1;
    settings.lpstrFile = path.data();
    settings.nMaxFile = static_cast<DWORD>(path.size());
    settings.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
    // The dialog neither moves the process's current folder, against which a
    // relative name would then be taken elsewhere, nor keeps a history of
    // folders: nothing is kept between runs.
    settings.Flags = flags_ | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT;
    BOOL chosen = FALSE;
    {
        const Dialog_History history;
        chosen = GetOpenFileNameW(&settings);
    }
    Activate(owner_);
    if (chosen) {
        Activate_After_Prompt(owner_, path.data());
        file_name_ = Native_Text::To_Utf8(path.data());
        return Outcome::chosen;
    }
    // No extended error: the user cancelled.
    if (CommDlgExtendedError() != 0) return Outcome::failed;
    // Without the cancel error, a cancel keeps the previous name.
    return cancel_is_error_ ? Outcome::cancelled : Outcome::chosen;
}

void Message_Box_Dialog::Show(const std::u8string& text, int style, const std::u8string& title) {
    MessageBoxW(owner_, Native_Text::From_Utf8(text).c_str(), Native_Text::From_Utf8(title).c_str(),
                MB_OK | static_cast<UINT>(style));
    Activate(owner_);
}
