// Times one conversion inside the real window: from the click on Convert
// to the bar's hiding (the conversion's end) and to the message box.
// Not a test; scripts/window-timing.sh runs it.
// usage: window_timing HEX_FILE
// Prints seconds: to the bar hidden, to the message, the processor time of
// the window's thread up to the bar hidden; then the message's first line.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "qt/Main_Window.h"

namespace {

double Thread_Seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class Message_Catcher final : public QObject {
public:
    QElapsedTimer clock;
    QObject* bar = nullptr;
    qint64 converted = -1;
    double cpu_start = 0, cpu_converted = 0;
    qint64 nanoseconds = -1;
    QString text;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == bar && event->type() == QEvent::Hide && clock.isValid() && converted < 0) {
            converted = clock.nsecsElapsed();
            cpu_converted = Thread_Seconds() - cpu_start;
        }
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show && nanoseconds < 0) {
            nanoseconds = clock.nsecsElapsed();
            text = box->text();
            QMetaObject::invokeMethod(box, [box] { box->accept(); }, Qt::QueuedConnection);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: window_timing HEX_FILE\n", stderr);
        return 2;
    }
    Main_Window window;
    window.Start();
    // As a user would: the window is on the screen before Convert is pressed.
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    QCoreApplication::processEvents();
    window.findChild<QLineEdit*>(QStringLiteral("txtHexFileName"))->setText(QString::fromLocal8Bit(argv[1]));
    auto* convert = window.findChild<QPushButton*>(QStringLiteral("cmdConvert"));

    Message_Catcher catcher;
    catcher.bar = window.findChild<QWidget*>(QStringLiteral("ProgressBar1"));
    application.installEventFilter(&catcher);
    QTimer::singleShot(0, convert, [&] {
        catcher.cpu_start = Thread_Seconds();
        catcher.clock.start();
        convert->click();
    });
    QApplication::exec();
    if (catcher.nanoseconds < 0 || catcher.converted < 0) return 1;
    std::printf("%.4f %.4f %.4f %s\n", static_cast<double>(catcher.converted) / 1e9,
                static_cast<double>(catcher.nanoseconds) / 1e9, catcher.cpu_converted,
                catcher.text.section(QLatin1Char('\n'), 0, 0).toUtf8().constData());
    return 0;
}
