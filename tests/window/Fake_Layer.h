// A toolkit layer that only records: what the window logic set, in which
// order, and whether anything was touched after the window had closed.
#ifndef TARVOSS_TESTS_FAKE_LAYER_H
#define TARVOSS_TESTS_FAKE_LAYER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "window/Toolkit.h"

struct Fake_Layer;

// Every fake reports through this, so a use after Close is counted once, wherever it happens.
struct Fake_Part {
    explicit Fake_Part(Fake_Layer& owner) : layer(owner) {}
    void Touch() const;
    Fake_Layer& layer;
};

struct Fake_Window final : Toolkit::Window, Fake_Part {
    using Fake_Part::Fake_Part;
    void Set_Caption(const std::u8string& text) override;
    void Close() override;
    std::u8string caption;
    int closes = 0;
};

struct Fake_Text_Box final : Toolkit::Text_Box, Fake_Part {
    using Fake_Part::Fake_Part;
    std::u8string Text() const override;
    void Set_Text(const std::u8string& value) override;
    Toolkit::Twips_Rect Geometry() const override;
    void Set_Geometry(const Toolkit::Twips_Rect& value) override;
    void Set_Colours(Toolkit::Rgb background, Toolkit::Rgb foreground) override;
    std::u8string text;
    Toolkit::Twips_Rect rect;
};

struct Fake_Button final : Toolkit::Button, Fake_Part {
    using Fake_Part::Fake_Part;
    bool Enabled() const override;
    void Set_Enabled(bool value) override;
    bool enabled = true;
};

struct Fake_Progress_Bar final : Toolkit::Progress_Bar, Fake_Part {
    using Fake_Part::Fake_Part;
    void Set_Enabled(bool value) override;
    void Set_Value(float value) override;
    void Set_Visible(bool value) override;
    Toolkit::Twips_Rect Geometry() const override;
    void Set_Geometry(const Toolkit::Twips_Rect& value) override;
    bool Enabled() const override;
    bool Visible() const override;
    float Value() const override;
    Toolkit::Twips_Rect rect;
    bool enabled = false;
    bool visible = true;
    float value = 0;
    std::vector<float> values;
};

// One opening of the dialog, as the user answers it.
struct Dialog_Answer {
    Toolkit::Open_File_Dialog::Outcome outcome = Toolkit::Open_File_Dialog::Outcome::cancelled;
    std::u8string path;
    bool throws = false;
    std::function<void()> while_open;  // runs while the dialog is "modal"
};

struct Fake_Dialog final : Toolkit::Open_File_Dialog, Fake_Part {
    using Fake_Part::Fake_Part;
    void Set_Title(const std::u8string& value) override;
    void Set_Options(std::uint32_t value) override;
    void Set_Filter(const std::u8string& value) override;
    void Set_Cancel_Error(bool value) override;
    Outcome Show_Open() override;
    std::u8string File_Name() const override;

    struct Opening {
        std::u8string title;
        std::uint32_t options = 0;
        std::u8string filter;
        bool cancel_error = false;
        bool button_enabled = false;
        std::u8string box_text;
        std::size_t lookups_before = 0;  // questions to the lookup before this opening
    };
    std::u8string title, filter, file_name;
    std::uint32_t options = 0;
    bool cancel_error = false;
    std::deque<Dialog_Answer> answers;
    std::vector<Opening> openings;
    bool ran_out = false;
};

struct Fake_Message_Box final : Toolkit::Message_Box, Fake_Part {
    using Fake_Part::Fake_Part;
    void Show(const std::u8string& text, int style, const std::u8string& title) override;
    struct Shown {
        std::u8string text;
        int style = 0;
        std::u8string title;
        bool button_enabled = false;
        bool bar_visible = false;
    };
    std::vector<Shown> shown;
    std::function<void()> while_open;
};

struct Fake_Pump final : Event_Pump, Fake_Part {
    using Fake_Part::Fake_Part;
    void Let_Pending_Events_Run() override;
    std::size_t calls = 0;
    std::size_t calls_with_button_enabled = 0;
    std::size_t calls_with_bar_hidden = 0;
    std::function<void(std::size_t call)> on_call;
};

// Counts the names it was told hold an ordinary file; remembers every question.
struct Fake_Files final : Toolkit::File_Lookup, Fake_Part {
    using Fake_Part::Fake_Part;
    std::size_t Count_Ordinary_Files(const std::u8string& name) override;
    bool Is_Folder(const std::u8string& path) override;
    std::set<std::u8string> ordinary;
    std::set<std::u8string> folders;
    std::vector<std::u8string> asked;
};

struct Fake_Layer {
    Fake_Layer();
    Fake_Layer(const Fake_Layer&) = delete;
    Fake_Layer& operator=(const Fake_Layer&) = delete;

    Toolkit::Controls Controls();

    // Set to the logic so that a dialog left without answers can end the loop by closing.
    Toolkit::Window_Events* events = nullptr;
    bool closed = false;
    int touched_after_close = 0;

    Fake_Window window{*this};
    Fake_Text_Box box{*this};
    Fake_Button button{*this};
    Fake_Progress_Bar bar{*this};
    Fake_Dialog dialog{*this};
    Fake_Message_Box messages{*this};
    Fake_Pump pump{*this};
    Fake_Files files{*this};
};

#endif
