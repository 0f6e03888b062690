// The open-file dialog and the message box, both modal to the main window.
#ifndef TARVOSS_WIN32_DIALOGS_H
#define TARVOSS_WIN32_DIALOGS_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "window/Toolkit.h"

class Open_File_Dialog final : public Toolkit::Open_File_Dialog {
public:
    void Set_Owner(HWND owner) { owner_ = owner; }

    void Set_Title(const std::u8string& title) override;
    void Set_Options(std::uint32_t flags) override { flags_ = flags; }
    void Set_Filter(const std::u8string& filter) override;
    void Set_Cancel_Error(bool cancel_is_error) override { cancel_is_error_ = cancel_is_error; }
    Outcome Show_Open() override;
    std::u8string File_Name() const override { return file_name_; }

private:
    HWND owner_ = nullptr;
    std::wstring title_;
    std::wstring filter_;  // pairs of NUL-terminated texts, ended by an empty one
    std::uint32_t flags_ = 0;
    bool cancel_is_error_ = false;
    std::u8string file_name_;
};

class Message_Box_Dialog final : public Toolkit::Message_Box {
public:
    void Set_Owner(HWND owner) { owner_ = owner; }
    void Show(const std::u8string& text, int style, const std::u8string& title) override;

private:
    HWND owner_ = nullptr;
};

#endif
