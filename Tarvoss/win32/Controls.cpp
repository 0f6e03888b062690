#include "Controls.h"

#include <commctrl.h>

#include <string>

#include "Native_Text.h"
#include "Progress.h"

namespace {

void Place(HWND control, const RECT& pixels) {
    SetWindowPos(control, nullptr, pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

COLORREF Colour_Of(Toolkit::Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

}  // namespace

Edit_Box::~Edit_Box() {
    if (background_) DeleteObject(background_);
}

void Edit_Box::Attach(HWND edit, const Dpi_Scale& scale) {
    edit_ = edit;
    scale_ = &scale;
}

HBRUSH Edit_Box::Paint_Colours(HDC dc) const {
    SetTextColor(dc, text_colour_);
    SetBkColor(dc, background_colour_);
    return background_;
}

std::u8string Edit_Box::Text() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit_, text.data(), static_cast<int>(text.size()))));
    return Native_Text::To_Utf8(text);
}

void Edit_Box::Set_Text(const std::u8string& text) {
    SetWindowTextW(edit_, Native_Text::From_Utf8(text).c_str());
    // An edit shows a new text from its start: the caret at the end, with
    // nothing selected, brings a long path's file name into view.
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit_));
    SendMessageW(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
}

void Edit_Box::Set_Geometry(const Toolkit::Twips_Rect& rect) {
    geometry_ = rect;
    Lay_Out();
}

void Edit_Box::Lay_Out() const { Place(edit_, scale_->To_Pixels(geometry_)); }

void Edit_Box::Set_Colours(Toolkit::Rgb background, Toolkit::Rgb text) {
    background_colour_ = Colour_Of(background);
    text_colour_ = Colour_Of(text);
    if (background_) DeleteObject(background_);
    background_ = CreateSolidBrush(background_colour_);
    InvalidateRect(edit_, nullptr, TRUE);
}

void Push_Button::Attach(HWND button, const Dpi_Scale& scale) {
    button_ = button;
    scale_ = &scale;
}

bool Push_Button::Enabled() const { return IsWindowEnabled(button_) != FALSE; }

void Push_Button::Set_Enabled(bool enabled) { EnableWindow(button_, enabled ? TRUE : FALSE); }

void Push_Button::Set_Geometry(const Toolkit::Twips_Rect& rect) {
    geometry_ = rect;
    Lay_Out();
}

void Push_Button::Lay_Out() const { Place(button_, scale_->To_Pixels(geometry_)); }

void Progress_Control::Attach(HWND bar, const Dpi_Scale& scale) {
    bar_ = bar;
    scale_ = &scale;
    SendMessageW(bar_, PBM_SETRANGE32, 0, 100);
}

void Progress_Control::Set_Enabled(bool enabled) { EnableWindow(bar_, enabled ? TRUE : FALSE); }

void Progress_Control::Set_Value(float value) {
    value_ = value;
    // Called once per input line; the control hears only of a new whole
    // percent, a hundred times a conversion at most.
    const int shown = Shown_Percent(value);
    if (shown == shown_) return;
    // The control paints itself at once on a new position, slowly under
    // Wine (a hundred positions cost more than a large conversion): a new
    // whole percent is shown at most every two ticks, which still moves the
    // bar smoothly.
    const ULONGLONG now = GetTickCount64();
    if (now - last_shown_ < kIntervalMs && shown != 0) return;
    shown_ = shown;
    last_shown_ = now;
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(shown), 0);
}

void Progress_Control::Set_Visible(bool visible) { ShowWindow(bar_, visible ? SW_SHOWNA : SW_HIDE); }

void Progress_Control::Set_Geometry(const Toolkit::Twips_Rect& rect) {
    geometry_ = rect;
    Lay_Out();
}

void Progress_Control::Lay_Out() const { Place(bar_, scale_->To_Pixels(geometry_)); }

bool Progress_Control::Enabled() const { return IsWindowEnabled(bar_) != FALSE; }

// Its own flag, not IsWindowVisible: that also asks whether the window is shown.
bool Progress_Control::Visible() const { return (GetWindowLongW(bar_, GWL_STYLE) & WS_VISIBLE) != 0; }
