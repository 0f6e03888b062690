#include "Dialogs.h"

#include <memory>

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>

#include "Native_Text.h"
#include "Window_Manager_Hints.h"

namespace {

// Shown modal to the owner; afterwards the owner is made the active window
// again, as the window manager need not do it for a window kept off the
// taskbar.
int Run_Modal(QDialog& dialog, QWidget* owner) {
    Keep_Normal_State(dialog);
    const int result = dialog.exec();
    if (owner) owner->activateWindow();
    return result;
}

// Wide enough for the names and the other columns whole: Qt's dialog opens
// at a size that cuts its Type and Date columns and long names.
void Open_Readable(QFileDialog& dialog) {
    QSize size(860, 520);
    if (const QScreen* screen = dialog.screen()) size = size.boundedTo(screen->availableSize() * 9 / 10);
    dialog.resize(size);
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

// Asks before a typed name that does not exist is taken; nothing is created.
class Create_Prompt_Dialog final : public QFileDialog {
public:
    Create_Prompt_Dialog(QWidget* owner, const QString& title, bool create_prompt)
        : QFileDialog(owner, title), create_prompt_(create_prompt) {}

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (create_prompt_ && !chosen.isEmpty()) {
            const QFileInfo file(chosen.first());
            if (!file.exists() && !file.fileName().isEmpty()) {
                QMessageBox question(
                    QMessageBox::Question, windowTitle(),
                    QStringLiteral("%1\nThis file does not exist.\nDo you want to create it?").arg(file.fileName()),
                    QMessageBox::Yes | QMessageBox::No, this);
                question.setDefaultButton(QMessageBox::Yes);
                if (Run_Modal(question, this) != QMessageBox::Yes) return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool create_prompt_;
};

}  // namespace

QStringList Qt_Name_Filters(const QString& windows_filter) {
    QStringList filters;
    const QStringList parts = windows_filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString tail = QLatin1Char('(') + patterns + QLatin1Char(')');
        filters << (description.endsWith(tail) ? description : description + QLatin1Char(' ') + tail);
    }
    return filters;
}

void Open_File_Dialog::Set_Title(const std::u8string& title) { title_ = Native_Text::From_Utf8(title); }

void Open_File_Dialog::Set_Filter(const std::u8string& filter) { name_filters_ = Qt_Name_Filters(Native_Text::From_Utf8(filter)); }

Toolkit::Open_File_Dialog::Outcome Open_File_Dialog::Show_Open() {
    Create_Prompt_Dialog dialog(owner_, title_, (options_ & kCreatePrompt) != 0);
    dialog.setObjectName(QStringLiteral("CommonDlg"));
    // Not the desktop portal: the same dialog, and the same behaviour, everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Without a must-exist option any name may be returned.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!name_filters_.isEmpty()) dialog.setNameFilters(name_filters_);
    if (!file_name_.isEmpty()) dialog.selectFile(file_name_);
    Open_Readable(dialog);
    if (Run_Modal(dialog, owner_) != QDialog::Accepted) {
        // Without the cancel error, a cancel keeps the previous name.
        return cancel_is_error_ ? Outcome::cancelled : Outcome::chosen;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return Outcome::failed;
    file_name_ = chosen.first();
    return Outcome::chosen;
}

std::u8string Open_File_Dialog::File_Name() const { return Native_Text::To_Utf8(file_name_); }

namespace {

QMessageBox* Made_Box(QMessageBox::Icon icon, QWidget* owner) {
    auto* box = new QMessageBox(icon, QString(), QString(), QMessageBox::Ok, owner);
    // A file name is never markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

}  // namespace

QMessageBox& Message_Box_Dialog::Kept(QMessageBox::Icon icon) {
    QPointer<QMessageBox>& kept = icon == QMessageBox::Critical ? critical_ : information_;
    if (!kept) kept = Made_Box(icon, owner_);
    return *kept;
}

void Message_Box_Dialog::Prepare() {
    Kept(QMessageBox::Information);
    Kept(QMessageBox::Critical);
}

void Message_Box_Dialog::Show(const std::u8string& text, int style, const std::u8string& title) {
    const QMessageBox::Icon icon = style == kCritical      ? QMessageBox::Critical
                                   : style == kInformation ? QMessageBox::Information
                                                           : QMessageBox::NoIcon;
    QString shown = Native_Text::From_Utf8(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A box without an icon is rare: made for the occasion.
    std::unique_ptr<QMessageBox> plain(icon == QMessageBox::NoIcon ? Made_Box(icon, owner_) : nullptr);
    QMessageBox& box = plain ? *plain : Kept(icon);
    box.setWindowTitle(Native_Text::From_Utf8(title));
    box.setText(shown);
    Run_Modal(box, owner_);
}
