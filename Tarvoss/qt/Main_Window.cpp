#include "Main_Window.h"

#include <QCloseEvent>
#include <QScreen>
#include <QStyle>

#include "Pixels.h"
#include "Qt_Text.h"
#include "Skip_Taskbar.h"
#include "frmMain_Design.h"

Main_Window::Main_Window()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      txtHexFileName_(new Qt_Text_Box(this)),
      cmdConvert_(new Qt_Button(To_QString(frmMain_Design::kConvertCaption), this)),
      ProgressBar1_(new Qt_Progress_Bar(this)),
      logic_(Controls()) {
    setObjectName(QStringLiteral("frmMain"));
    Set_Caption(frmMain_Design::kCaption);
    setFixedSize(Pixels::From_Twips(frmMain_Design::kClientWidth, frmMain_Design::kClientHeight));

    txtHexFileName_->setObjectName(QStringLiteral("txtHexFileName"));
    txtHexFileName_->Set_Geometry(frmMain_Design::kTxtHexFileName);
    txtHexFileName_->Set_Colours(frmMain_Design::kBoxBackground, frmMain_Design::kBoxText);

    cmdConvert_->setObjectName(QStringLiteral("cmdConvert"));
    cmdConvert_->setGeometry(Pixels::From_Twips(frmMain_Design::kCmdConvert));

    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->Set_Geometry(frmMain_Design::kProgressBar1);

    setTabOrder(txtHexFileName_, cmdConvert_);
    setTabOrder(cmdConvert_, ProgressBar1_);
    txtHexFileName_->setFocus();

    connect(txtHexFileName_, &Qt_Text_Box::clicked, this, [this] { logic_.txtHexFileName_Click(); });
    connect(cmdConvert_, &QPushButton::clicked, this, [this] { logic_.cmdConvert_Click(); });
}

Toolkit::Controls Main_Window::Controls() {
    return {*this, *txtHexFileName_, *cmdConvert_, *ProgressBar1_, CommonDlg_, messages_, events_, files_};
}

void Main_Window::Start() {
    logic_.Form_Load();
    Keep_Off_Taskbar(*this);
    if (const QScreen* screen = this->screen())
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
    show();
}

void Main_Window::Set_Caption(const std::u8string& caption) { setWindowTitle(To_QString(caption)); }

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
