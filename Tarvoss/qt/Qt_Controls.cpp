/*
 * Carries geometry, text, colours and progress over to the Qt widgets. The twips rectangle and the
 * float progress value are stored beside the widget, as its whole pixels and whole percents would
 * lose their precision.
 */
#include "Qt_Controls.h"

#include <QMouseEvent>
#include <QPalette>

#include "Pixels.h"
#include "Qt_Text.h"

namespace {

QColor To_QColor(Toolkit::Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

}  // namespace

Qt_Text_Box::Qt_Text_Box(QWidget* parent) : QLineEdit(parent) {}

std::u8string Qt_Text_Box::Text() const { return To_Utf8(text()); }

void Qt_Text_Box::Set_Text(const std::u8string& text) { setText(To_QString(text)); }

void Qt_Text_Box::Set_Geometry(const Toolkit::Twips_Rect& rect) {
    twips_ = rect;
    setGeometry(Pixels::From_Twips(rect));
}

void Qt_Text_Box::Set_Colours(Toolkit::Rgb background, Toolkit::Rgb text) {
    QPalette colours = palette();
    // The Disabled group is left out, so a disabled box does not take these colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, To_QColor(background));
        colours.setColor(group, QPalette::Text, To_QColor(text));
    }
    setPalette(colours);
}

void Qt_Text_Box::mouseReleaseEvent(QMouseEvent* event) {
    // QLineEdit finishes with the release first, so clicked() goes out after its own handling.
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

Qt_Progress_Bar::Qt_Progress_Bar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

// The negated test also sends NaN to 0, as casting it to int would be undefined.
void Qt_Progress_Bar::Set_Value(float value) {
    value_ = value;
    // QProgressBar ignores values outside its range: above 100 is full.
    const int shown = !(value > 0.0f) ? 0 : value >= 100.0f ? 100 : static_cast<int>(value);
    // After 42.1, a value of 42.9 still shows as 42 and ends here, with only value_ changed.
    if (shown == shown_) return;
    shown_ = shown;
    // QProgressBar repaints at once; a repaint at the next pump is soon enough.
    setUpdatesEnabled(false);
    setValue(shown);
    // Enabling updates again schedules the repaint.
    setUpdatesEnabled(true);
}

void Qt_Progress_Bar::Set_Geometry(const Toolkit::Twips_Rect& rect) {
    twips_ = rect;
    setGeometry(Pixels::From_Twips(rect));
}
