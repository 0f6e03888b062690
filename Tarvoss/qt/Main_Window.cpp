#include "Main_Window.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <filesystem>

#include "Dpi_Scale.h"
#include "Dropped_Files.h"
#include "Native_Text.h"
#include "Window_Manager_Hints.h"
#include "window/frmMain_Design.h"

Main_Window::Main_Window()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      txtHexFileName_(new Edit_Box(this)),
      cmdConvert_(new Push_Button(Native_Text::From_Utf8(frmMain_Design::kConvertCaption), this)),
      ProgressBar1_(new Progress_Control(this)),
      logic_(Controls(), std::filesystem::current_path().u8string()) {
    setObjectName(QStringLiteral("frmMain"));
    Set_Caption(frmMain_Design::kCaption);
    setFixedSize(Dpi_Scale::To_Pixels(frmMain_Design::kClientWidth, frmMain_Design::kClientHeight));
    setAcceptDrops(true);

    txtHexFileName_->setObjectName(QStringLiteral("txtHexFileName"));
    txtHexFileName_->Set_Geometry(frmMain_Design::kTxtHexFileName);
    txtHexFileName_->Set_Colours(frmMain_Design::kBoxBackground, frmMain_Design::kBoxText);
    // The window takes the drop: the box's own would paste the URL's text.
    txtHexFileName_->setAcceptDrops(false);

    cmdConvert_->setObjectName(QStringLiteral("cmdConvert"));
    cmdConvert_->setGeometry(Dpi_Scale::To_Pixels(frmMain_Design::kCmdConvert));

    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->Set_Geometry(frmMain_Design::kProgressBar1);

    setTabOrder(txtHexFileName_, cmdConvert_);
    setTabOrder(cmdConvert_, ProgressBar1_);
    txtHexFileName_->setFocus();

    connect(txtHexFileName_, &Edit_Box::clicked, this, [this] { logic_.txtHexFileName_Click(); });
    connect(cmdConvert_, &QPushButton::clicked, this, [this] { logic_.cmdConvert_Click(); });
}

Toolkit::Controls Main_Window::Controls() {
    return {*this, *txtHexFileName_, *cmdConvert_, *ProgressBar1_, CommonDlg_, messages_, events_, files_};
}

void Main_Window::Start(const std::optional<std::u8string>& first_argument) {
    logic_.Form_Load();
    if (first_argument) logic_.File_Named(*first_argument);
    Keep_Off_Taskbar(*this);
    Keep_Normal_State(*this);
    if (const QScreen* screen = this->screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
    show();
    // A window placed by the program is not focused by every window manager
    // (openbox leaves it inactive): asked for, as the user just started it.
    activateWindow();
    // Once the window is up and idle: a conversion's message then shows at once.
    QTimer::singleShot(0, this, [this] { messages_.Prepare(); });
}

void Main_Window::Set_Caption(const std::u8string& caption) { setWindowTitle(Native_Text::From_Utf8(caption)); }

void Main_Window::Close() {
    closing_ = true;
    close();
}

void Main_Window::closeEvent(QCloseEvent* event) {
    if (closing_ || logic_.Close_Requested()) {
        closing_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

bool Main_Window::Takes(const QMimeData* carried) {
    const auto path = First_Local_Path(carried);
    return path && logic_.Drop_Allowed(*path);
}

// Refused from the start for a folder or anything but a local file, so the
// drag shows the no-drop cursor rather than a drop that then does nothing.
void Main_Window::dragEnterEvent(QDragEnterEvent* event) {
    if (Takes(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Main_Window::dragMoveEvent(QDragMoveEvent* event) {
    if (Takes(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Main_Window::dropEvent(QDropEvent* event) {
    const auto path = First_Local_Path(event->mimeData());
    if (!path || !logic_.Drop_Allowed(*path)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    logic_.File_Dropped(*path);
}
