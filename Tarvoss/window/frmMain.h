// The main window's logic, written once over the toolkit layer: the Load
// handler, the two Click handlers and the close a toolkit asks for.
#ifndef TARVOSS_FRMMAIN_H
#define TARVOSS_FRMMAIN_H

#include <string>
#include <utility>

#include "Toolkit.h"

class frmMain final : public Toolkit::Window_Events {
public:
    // start_folder: the folder the program started in, against which every
    // relative name is taken, whatever folder a dialog looks into later.
    frmMain(const Toolkit::Controls& controls, std::u8string start_folder)
        : controls_(controls), start_folder_(std::move(start_folder)) {}
    frmMain(const frmMain&) = delete;
    frmMain& operator=(const frmMain&) = delete;

    // Lays ProgressBar1 into txtHexFileName and hides it.
    void Form_Load() override;
    // The program's first argument, after Load: the box's text as given,
    // made absolute against the start folder when it is relative, so that
    // "Open with" and a file dropped on the program work.
    void File_Named(const std::u8string& text);
    // Lets the user choose the HEX file; a cancel or any failure leaves the box as it was.
    void txtHexFileName_Click() override;
    // One conversion, from the file check to the closing message.
    void cmdConvert_Click() override;
    // Refused while a handler runs: the close is carried out when it returns,
    // with no message and without touching a control afterwards.
    bool Close_Requested() override;
    // Idle, and the path is no folder.
    bool Drop_Allowed(const std::u8string& path) override;
    // The box takes the path, as the dialog's would be taken; a folder, or a
    // drop that is not allowed now, leaves it as it was.
    void File_Dropped(const std::u8string& path) override;

private:
    class Busy;

    void Choose_File();
    // A name against the start folder: as it is when absolute (or empty).
    std::u8string Absolute(const std::u8string& name) const;
    // Closes the window when a close was asked for meanwhile.
    void Finish_Deferred_Close();

    Toolkit::Controls controls_;
    std::u8string start_folder_;
    int busy_depth_ = 0;
    bool close_pending_ = false;
    bool closed_ = false;
};

#endif
