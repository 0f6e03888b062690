// The main window on Qt: builds the designed controls, turns widget events
// into the window logic's events, and is the logic's toolkit.
#ifndef TARVOSS_QT_MAIN_WINDOW_H
#define TARVOSS_QT_MAIN_WINDOW_H

#include <QWidget>

#include "Posix_File_Lookup.h"
#include "Qt_Controls.h"
#include "Qt_Dialogs.h"
#include "Qt_Event_Pump.h"
#include "Toolkit.h"
#include "frmMain.h"

class Main_Window final : public QWidget, public Toolkit::Window {
    Q_OBJECT
public:
    Main_Window();

    // Runs the Load handler, keeps the window off the taskbar and shows it
    // centred on its screen.
    void Start();

    void Set_Caption(const std::u8string& caption) override;
    void Close() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Toolkit::Controls Controls();

    // Created bottom to top of the stacking order; owned by the window.
    Qt_Text_Box* txtHexFileName_;
    Qt_Button* cmdConvert_;
    Qt_Progress_Bar* ProgressBar1_;
    Qt_Open_File_Dialog CommonDlg_{this};
    Qt_Message_Box messages_{this};
    Qt_Event_Pump events_;
    Posix_File_Lookup files_;
    frmMain logic_;
    bool closing_ = false;
};

#endif
