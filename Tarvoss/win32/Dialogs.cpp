#include "Dialogs.h"

#include <commdlg.h>

#include <vector>

#include "Native_Text.h"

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
    settings.Flags = flags_;
    if (GetOpenFileNameW(&settings)) {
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
}
