// The open-file dialog and the message box over Qt's own dialogs, so they
// behave the same on every desktop.
#ifndef TARVOSS_QT_DIALOGS_H
#define TARVOSS_QT_DIALOGS_H

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "window/Toolkit.h"

class QWidget;

class Open_File_Dialog final : public Toolkit::Open_File_Dialog {
public:
    // The Windows option bit this dialog honours; OFN_READONLY has no counterpart.
    static constexpr std::uint32_t kCreatePrompt = 0x2000;

    explicit Open_File_Dialog(QWidget* owner) : owner_(owner) {}

    void Set_Title(const std::u8string& title) override;
    void Set_Options(std::uint32_t flags) override { options_ = flags; }
    void Set_Filter(const std::u8string& filter) override;
    void Set_Cancel_Error(bool cancel_is_error) override { cancel_is_error_ = cancel_is_error; }
    Outcome Show_Open() override;
    std::u8string File_Name() const override;

private:
    QWidget* owner_;
    QString title_;
    QStringList name_filters_;
    std::uint32_t options_ = 0;
    bool cancel_is_error_ = false;
    QString file_name_;
};

class Message_Box_Dialog final : public Toolkit::Message_Box {
public:
    explicit Message_Box_Dialog(QWidget* owner) : owner_(owner) {}
    void Show(const std::u8string& text, int style, const std::u8string& title) override;
    // Makes the information and the error box ahead, while the window
    // waits: making the first box takes a moment (the style's icon looked up
    // in the icon themes, its text laid out), which would otherwise fall
    // between a conversion's end and its message. Each is kept and shown
    // again with its new text.
    void Prepare();

private:
    QMessageBox& Kept(QMessageBox::Icon icon);

    QWidget* owner_;
    QPointer<QMessageBox> information_;
    QPointer<QMessageBox> critical_;
};

// Windows filter text ("Description|pattern|...") as Qt name filters; a
// description that does not end in its own pattern gets it appended.
QStringList Qt_Name_Filters(const QString& windows_filter);

#endif
