// The window's three controls as Qt widgets that are also the layer's
// controls. Each keeps its twips geometry, so the logic reads back exactly
// what it set.
#ifndef TARVOSS_QT_CONTROLS_H
#define TARVOSS_QT_CONTROLS_H

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <limits>

#include "window/Toolkit.h"

// A QLineEdit.
class Edit_Box final : public QLineEdit, public Toolkit::Text_Box {
    Q_OBJECT
public:
    explicit Edit_Box(QWidget* parent);

    // A text set as bytes that are no UTF-8 (a file name from the command
    // line, a drop, the dialog) shows with U+FFFD in their place and comes
    // back as the same bytes as long as nobody edits it.
    std::u8string Text() const override;
    void Set_Text(const std::u8string& text) override;
    Toolkit::Twips_Rect Geometry() const override { return twips_; }
    void Set_Geometry(const Toolkit::Twips_Rect& rect) override;
    void Set_Colours(Toolkit::Rgb background, Toolkit::Rgb text) override;

signals:
    // A left button released inside the box.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Toolkit::Twips_Rect twips_;
    QString shown_;
    std::u8string bytes_;
};

// A QPushButton.
class Push_Button final : public QPushButton, public Toolkit::Button {
    Q_OBJECT
public:
    Push_Button(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

    bool Enabled() const override { return isEnabled(); }
    // Disabled while it has the focus, it gives the focus to the window and
    // takes it back when enabled again: Qt would pass it on as a Tab does,
    // and a box that gets the focus by Tab selects all its text.
    void Set_Enabled(bool enabled) override;

protected:
    // Enter presses the focused button as Space does, as on Windows.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool focus_parked_ = false;
};

// A QProgressBar, range 0 to 100.
class Progress_Control final : public QProgressBar, public Toolkit::Progress_Bar {
    Q_OBJECT
public:
    explicit Progress_Control(QWidget* parent);

    void Set_Enabled(bool enabled) override { setEnabled(enabled); }
    // Called once per input line: the widget hears only of a new whole
    // percent, and a value within the one shown costs two comparisons.
    void Set_Value(float value) override {
        value_ = value;
        if (value >= shown_from_ && value < shown_to_) return;
        Show_Percent_Of(value);
    }
    void Set_Visible(bool visible) override { setVisible(visible); }
    Toolkit::Twips_Rect Geometry() const override { return twips_; }
    void Set_Geometry(const Toolkit::Twips_Rect& rect) override;
    bool Enabled() const override { return isEnabled(); }
    bool Visible() const override { return isVisible(); }
    float Value() const override { return value_; }

private:
    void Show_Percent_Of(float value);

    Toolkit::Twips_Rect twips_;
    float value_ = 0;
    int shown_ = 0;  // the widget's own value, without a call into Qt per line
    // The values that show as shown_: [shown_from_, shown_to_).
    float shown_from_ = -std::numeric_limits<float>::infinity();
    float shown_to_ = 1.0f;
};

#endif
