// The window's three standard controls behind the toolkit layer. Geometry is
// kept in twips as the logic set it and applied in pixels, again whenever the
// window's DPI changes.
#ifndef TARVOSS_WIN32_CONTROLS_H
#define TARVOSS_WIN32_CONTROLS_H

#include <windows.h>

#include "Dpi_Scale.h"
#include "window/Toolkit.h"

// An Edit control.
class Edit_Box final : public Toolkit::Text_Box {
public:
    Edit_Box() = default;
    Edit_Box(const Edit_Box&) = delete;
    Edit_Box& operator=(const Edit_Box&) = delete;
    ~Edit_Box();

    void Attach(HWND edit, const Dpi_Scale& scale);
    HWND Handle() const { return edit_; }
    // The answer to WM_CTLCOLOREDIT.
    HBRUSH Paint_Colours(HDC dc) const;

    std::u8string Text() const override;
    void Set_Text(const std::u8string& text) override;
    Toolkit::Twips_Rect Geometry() const override { return geometry_; }
    void Set_Geometry(const Toolkit::Twips_Rect& rect) override;
    void Set_Colours(Toolkit::Rgb background, Toolkit::Rgb text) override;
    // Places the control again from its twips, at the scale's DPI now.
    void Lay_Out() const;

private:
    HWND edit_ = nullptr;
    const Dpi_Scale* scale_ = nullptr;
    Toolkit::Twips_Rect geometry_;
    COLORREF background_colour_ = RGB(255, 255, 255);
    COLORREF text_colour_ = RGB(0, 0, 0);
    HBRUSH background_ = nullptr;
};

// A push Button.
class Push_Button final : public Toolkit::Button {
public:
    void Attach(HWND button, const Dpi_Scale& scale);
    HWND Handle() const { return button_; }

    bool Enabled() const override;
    void Set_Enabled(bool enabled) override;
    // The window logic never moves it: only the window places it.
    void Set_Geometry(const Toolkit::Twips_Rect& rect);
    void Lay_Out() const;

private:
    HWND button_ = nullptr;
    const Dpi_Scale* scale_ = nullptr;
    Toolkit::Twips_Rect geometry_;
};

// A msctls_progress32 bar, range 0 to 100.
class Progress_Control final : public Toolkit::Progress_Bar {
public:
    // The least time between two positions shown.
    static constexpr ULONGLONG kIntervalMs = 30;

    void Attach(HWND bar, const Dpi_Scale& scale);
    HWND Handle() const { return bar_; }

    void Set_Enabled(bool enabled) override;
    void Set_Value(float value) override;
    void Set_Visible(bool visible) override;
    Toolkit::Twips_Rect Geometry() const override { return geometry_; }
    void Set_Geometry(const Toolkit::Twips_Rect& rect) override;
    bool Enabled() const override;
    bool Visible() const override;
    float Value() const override { return value_; }
    void Lay_Out() const;

private:
    HWND bar_ = nullptr;
    const Dpi_Scale* scale_ = nullptr;
    Toolkit::Twips_Rect geometry_;
    float value_ = 0.0f;
    int shown_ = 0;  // the control's own position, without a message per line
    ULONGLONG last_shown_ = 0;
};

#endif
