// The main window on Qt: builds the designed controls, turns widget events
// into the window logic's events, and is the logic's toolkit.
#ifndef TARVOSS_QT_MAIN_WINDOW_H
#define TARVOSS_QT_MAIN_WINDOW_H

#include <QMimeData>
#include <QWidget>
#include <optional>
#include <string>

#include "Controls.h"
#include "Dialogs.h"
#include "window/System_File_Lookup.h"
#include "Message_Pump.h"
#include "window/Toolkit.h"
#include "window/frmMain.h"

class Main_Window final : public QWidget, public Toolkit::Window {
    Q_OBJECT
public:
    Main_Window();

    // Runs the Load handler, puts the program's first argument (when there
    // is one) into the box, keeps the window off the taskbar and shows it
    // centred on its screen, active.
    void Start(const std::optional<std::u8string>& first_argument = std::nullopt);

    void Set_Caption(const std::u8string& caption) override;
    void Close() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Toolkit::Controls Controls();
    // Whether a drag of this now would be taken.
    bool Takes(const QMimeData* carried);

    // Created bottom to top of the stacking order; owned by the window.
    Edit_Box* txtHexFileName_;
    Push_Button* cmdConvert_;
    Progress_Control* ProgressBar1_;
    Open_File_Dialog CommonDlg_{this};
    Message_Box_Dialog messages_{this};
    Message_Pump events_;
    System_File_Lookup files_;
    frmMain logic_;
    bool closing_ = false;
};

#endif
