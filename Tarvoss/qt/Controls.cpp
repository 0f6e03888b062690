#include "Controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include "Dpi_Scale.h"
#include "Native_Text.h"
#include "Progress.h"

namespace {

QColor To_QColor(Toolkit::Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

}  // namespace

Edit_Box::Edit_Box(QWidget* parent) : QLineEdit(parent) {}

std::u8string Edit_Box::Text() const {
    const QString current = text();
    // While the box still shows what Set_Text put there, the caller's own bytes come back, even if
    // the conversion would not round-trip.
    return current == shown_ ? bytes_ : Native_Text::To_Utf8(current);
}

// QLineEdit puts the cursor at the end of a new text, with nothing
// selected, and scrolls it into view: a long path shows its file name.
void Edit_Box::Set_Text(const std::u8string& text) {
    // Both are stored before setText, which emits textChanged at once: a slot that calls Text()
    // already gets the new bytes.
    shown_ = Native_Text::From_Utf8(text);
    bytes_ = text;
    setText(shown_);
}

void Edit_Box::Set_Geometry(const Toolkit::Twips_Rect& rect) {
    twips_ = rect;
    setGeometry(Dpi_Scale::To_Pixels(rect));
}

void Edit_Box::Set_Colours(Toolkit::Rgb background, Toolkit::Rgb text) {
    QPalette colours = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, To_QColor(background));
        colours.setColor(group, QPalette::Text, To_QColor(text));
    }
    setPalette(colours);
}

void Edit_Box::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void Push_Button::Set_Enabled(bool enabled) {
    // Qt passes the focus of a disabled widget on to the next one; parking it on the window first
    // prevents that.
    if (!enabled && hasFocus()) {
        focus_parked_ = true;
        window()->setFocus(Qt::OtherFocusReason);
    }
    setEnabled(enabled);
    if (enabled && focus_parked_) {
        focus_parked_ = false;
        // The focus comes back only if no other control has taken it meanwhile.
        if (window()->focusWidget() == window() || !window()->focusWidget()) setFocus(Qt::OtherFocusReason);
    }
}

void Push_Button::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is ignored; a key held down clicks
    // once.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        event->accept();
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

Progress_Control::Progress_Control(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void Progress_Control::Show_Percent_Of(float value) {
    const int shown = Shown_Percent(value);
    // 0 stands for everything below 1, 100 for everything from 100 on.
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // A shown 42 covers values from 42 up to 43.
    shown_from_ = shown == 0 ? -kInfinity : static_cast<float>(shown);
    shown_to_ = shown == 100 ? kInfinity : static_cast<float>(shown + 1);
    if (shown == shown_) return;
    shown_ = shown;
    // QProgressBar repaints at once; a repaint at the next pump is soon enough.
    setUpdatesEnabled(false);
    setValue(shown);
    setUpdatesEnabled(true);
}

void Progress_Control::Set_Geometry(const Toolkit::Twips_Rect& rect) {
    twips_ = rect;
    setGeometry(Dpi_Scale::To_Pixels(rect));
}
