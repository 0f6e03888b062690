// Times one conversion inside the real window: from the click on Convert
// to the bar's hiding (the conversion's end) and to the message box.
// Not a test; window_timing.sh runs it.
// usage: window_timing HEX_FILE   (prints both in seconds, then the message's first line)
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "Main_Window.h"

namespace {

class Message_Catcher final : public QObject {
public:
    QElapsedTimer clock;
    QObject* bar = nullptr;
    qint64 converted = -1;
    qint64 nanoseconds = -1;
    QString text;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == bar && event->type() == QEvent::Hide && clock.isValid() && converted < 0)
            converted = clock.nsecsElapsed();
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
        catcher.clock.start();
        convert->click();
    });
    QApplication::exec();
    if (catcher.nanoseconds < 0 || catcher.converted < 0) return 1;
    std::printf("%.4f %.4f %s\n", static_cast<double>(catcher.converted) / 1e9,
                static_cast<double>(catcher.nanoseconds) / 1e9,
                catcher.text.section(QLatin1Char('\n'), 0, 0).toUtf8().constData());
    return 0;
}
