#include <QApplication>
#include <QIcon>
#include <QSettings>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "os/Interrupts.h"
#include "Main_Window.h"
#include "Tarvoss_Version.h"

namespace {

// --help and --version as GNU tools answer them: on standard output, and a
// failure to write it is one.
int Print(const char* text, const char* what) {
    std::fputs(text, stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tarvoss: cannot write the %s: %s\n", what, std::strerror(errno));
        return 1;
    }
    return 0;
}

constexpr char kHelp[] =
    "usage: tarvoss [FILE]\n"
    "       tarvoss --help | --version\n\n"
    "Opens the Tarvoss Conversion window, with FILE (when given) in its box: click\n"
    "the box to pick an Intel HEX file, or drop one on the window, and press Convert\n"
    "for a flat binary image beside it. FILE is taken exactly as given; -- before it\n"
    "lets it begin with a dash. tarvoss-cli(1) converts from a shell.\n\n"
    "      --help     show this help\n"
    "      --version  show the version and the licence\n";

}  // namespace

int main(int argc, char** argv) {
    // A session ending, kill or Ctrl+C in the terminal mid-conversion: the
    // unfinished image goes, the earlier one stays, and the program dies of it.
    Install_Interrupt_Handlers(Ignored_On_Entry::only_hang_up_stays);
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help") return Print(kHelp, "help");
    if (first == "--version") return Print("tarvoss (Tarvoss) " TARVOSS_VERSION_TEXT "\n" TARVOSS_LICENCE_TEXT, "version");

    // Qt hears only the program's name, so none of its own options (such as
    // -qwindowtitle) applies; the first argument is the box's text, exactly
    // as given, whatever it starts with, for "Open with" and a file dropped
    // on the program; after -- the next one. Any others are passed over.
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    std::optional<std::u8string> first_argument;
    const int file = first == "--" ? 2 : 1;
    if (argc > file) first_argument = std::u8string(reinterpret_cast<const char8_t*>(argv[file]));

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
