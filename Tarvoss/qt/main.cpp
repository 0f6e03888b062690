#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QSettings>
#include <optional>
#include <string>

#include "Main_Window.h"
#include "Native_Text.h"

int main(int argc, char** argv) {
    // Qt hears only the program's name, so none of its own options (such as
    // -qwindowtitle) applies; the first argument is the box's text, exactly
    // as given, whatever it starts with, for "Open with" and a file dropped
    // on the program. Any others are passed over.
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    std::optional<std::u8string> first_argument;
    if (argc > 1) first_argument = Native_Text::To_Utf8(QFile::decodeName(argv[1]));

    // Nothing is kept between runs: Qt's file dialog would keep its folder
    // and history in the user's QtProject.conf, so the user's settings are
    // looked for where no file can be, and none is read or written.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));

    QApplication application(qt_argc, qt_argv);
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/tarvoss.png").arg(size), QSize(size, size));
    application.setWindowIcon(icon);
    Main_Window window;
    window.Start(first_argument);
    return QApplication::exec();
}
