// The Qt window through its real widgets and dialogs, on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDropEvent>
#include <QMimeData>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QHeaderView>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Hex_Fixture.h"
#include "qt/Main_Window.h"
#include "Modal_Catcher.h"
#include "Progress.h"

namespace {

// The benchmark input (tests/support's fixture): a 64 KiB image in 16-byte
// records, padded with records that change nothing, so that converting it
// takes some tens of milliseconds; and its image.
struct Fixture {
    // The text to convert, as written to the .hex file. A default Fixture{} has both members
    // empty, which is how the failing row of endToEnd gets its empty file.
    QByteArray hex;
    // The bytes a successful conversion must leave in the .bin file.
    QByteArray image;
};

// Only the hex text depends on padded_size. The image is the same for each size, so tests may pick
// a size just for how long the conversion should run.
Fixture Long_Fixture(std::size_t padded_size) {
    const std::string hex = Hex_Fixture::Input(Hex_Fixture::Kind::padded, padded_size);
    const std::vector<std::uint8_t> image = Hex_Fixture::Image_Bytes();
    // Both arrays are built with an explicit length, so zero bytes in the image do not cut it
    // short, and they copy the data before the two locals go away.
    return {QByteArray(hex.data(), static_cast<qsizetype>(hex.size())),
            QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()))};
}

// True only when the file opened and took all the bytes. An empty array counts as success (0 == 0)
// and leaves an empty file; an existing file is replaced. The QFile closes on return, so the
// content is on disk before the window reads it.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, the same as an empty one. Comparing the result with
// a non-empty image therefore also fails when no image was written.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first line of the success message; the tests append a newline, the image's path and five
// spaces. The failure text below stands alone.
const QString kSuccessText = QString::fromUtf8("\u683C\u5F0F\u8F6C\u5316\u6210\u529F\uFF01");
const QString kFailureText = QString::fromUtf8("\u683C\u5F0F\u8F6C\u5316\u5931\u8D25\uFF01");

}  // namespace

// QtTest runs the private slots in the order declared, and a slot with a matching _data slot once
// for each row. init() and cleanup() run around each of these runs, so no row sees the folder,
// window or dialog count of another. Expected dialogs are queued in catcher_ before the click that
// opens them, because that click returns only after the dialog has closed.
class Qt_Window_Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void geometryAfterLoad_data();
    void geometryAfterLoad();
    void windowFrame();
    void boxColours();
    void barSettingsStackingAndTabOrder();
    void barValues_data();
    void barValues();
    void barFollowsEveryPercent();
    void boxClick_data();
    void boxClick();
    void dialogTitleAndFilter();
    void createPrompt_data();
    void createPrompt();
    void endToEnd_data();
    void endToEnd();
    void closeDuringConversion();
    void messagesInARow();
    void firstArgument();
    void drops_data();
    void drops();
    void dropsRefusedWhileBusy();
    void longPathShowsItsEnd();
    void enterInTheBoxDoesNothing();
    void noSelectionAfterConversion_data();
    void noSelectionAfterConversion();
    void minimizeAndMaximizeRefused();
    void dialogColumnsReadable();

private:
    // Searches the whole tree under the window by object name and class. The result is null when
    // either does not match, for example when the widget exists but is not a Widget.
    template <typename Widget>
    Widget* Child(const char* name) {
        return window_->findChild<Widget*>(QString::fromLatin1(name));
    }
    QString In_Dir(const QString& name) const { return dir_->filePath(name); }
    // The dialog answers by choosing this path.
    void Choose_In_Dialog(const QString& path);
    // Drags these URLs over the window and drops them; whether the drag was
    // accepted when it entered.
    bool Drop(const QList<QUrl>& urls);
    // Whether the box shows the last character of its text.
    bool Shows_End();

    // cleanup() takes these down in its own order: the window first, then the catcher, then the
    // folder the files lie in.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Main_Window> window_;
    std::unique_ptr<Modal_Catcher> catcher_;
};

void Qt_Window_Test::initTestCase() {
    // The tests close windows; the test program goes on.
    QApplication::setQuitOnLastWindowClosed(false);
}

// A failed check here keeps the test function from running, so the tests use the three members
// without testing them for null.
void Qt_Window_Test::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The catcher exists before the window, so a dialog opened as early as Start() would already
    // be seen and noted.
    catcher_ = std::make_unique<Modal_Catcher>();
    window_ = std::make_unique<Main_Window>();
    window_->Start();
    // The tests check visibility and send mouse events, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void Qt_Window_Test::cleanup() {
    // This makes an unexpected dialog fail the test even when the test itself never looks at it.
    // catcher_ is null here if init() stopped at its check of the folder.
    if (catcher_) QCOMPARE(catcher_->unexpected, QStringList());
    window_.reset();
    catcher_.reset();
    dir_.reset();
}

// Only queues the answer; the caller must then click the box. The path is captured by value
// because the action runs after this function has returned. The cast relies on the catcher giving
// the action a dialog of the class named in On_Next. The file should exist, since accepting a
// missing one brings up the question that createPrompt answers.
void Qt_Window_Test::Choose_In_Dialog(const QString& path) {
    catcher_->On_Next("QFileDialog", [path](QDialog* dialog) {
        static_cast<QFileDialog*>(dialog)->selectFile(path);
        dialog->accept();
    });
}

// Worked out for the box: the edges 210, 270, 4215 and 615 divided by 15 are 14, 18, 281 and 41,
// so the width is 281 - 14 = 267 and the height 41 - 18 = 23.
void Qt_Window_Test::geometryAfterLoad_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    // Twips over 15, edge by edge: 210..4215 x 270..615 and so on.
    QTest::newRow("box") << "txtHexFileName" << QRect(14, 18, 267, 23);
    QTest::newRow("button") << "cmdConvert" << QRect(290, 18, 77, 21);
    QTest::newRow("bar, laid into the box") << "ProgressBar1" << QRect(15, 19, 265, 21);
}

void Qt_Window_Test::geometryAfterLoad() {
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    // Looked up as a plain QWidget, since the rows name widgets of three different classes.
    auto* widget = window_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), pixels);
    QCOMPARE(window_->size(), QSize(378, 101));
    auto* bar = Child<Progress_Control>("ProgressBar1");
    // The twips behind the bar's pixel row: 230 and 290 over 15 give 15 and 19 with the fraction
    // dropped. The far edges, 230 + 3975 = 4205 and 290 + 315 = 605, give 280 and 40, hence 265 by
    // 21 pixels.
    QCOMPARE(bar->Geometry(), (Toolkit::Twips_Rect{230, 290, 3975, 315}));
    // The bar stays hidden until a conversion starts.
    QVERIFY(!bar->isVisible());
}

void Qt_Window_Test::windowFrame() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("Tarvoss Conversion"));
    const Qt::WindowFlags flags = window_->windowFlags();
    // The mask separates the window's type from the hint bits stored in the same flags, so this
    // fails for a dialog or tool window whatever its hints are.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal limits are what keeps the user from resizing the window.
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    QVERIFY(!window_->findChild<QMenuBar*>());
}

void Qt_Window_Test::boxColours() {
    auto* box = Child<QLineEdit>("txtHexFileName");
    QVERIFY(box && !box->isReadOnly());
    QCOMPARE(box->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 192));
    QCOMPARE(box->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));
    // Qt keeps the colours of each palette group apart. The inactive group applies while another
    // window, such as the message box, is active, and the box must not change colour then.
    QCOMPARE(box->palette().color(QPalette::Inactive, QPalette::Base), QColor(255, 255, 192));
    QVERIFY(box->text().isEmpty());
    QCOMPARE(Child<QPushButton>("cmdConvert")->text(), QStringLiteral("Convert"));
}

void Qt_Window_Test::barSettingsStackingAndTabOrder() {
    auto* box = Child<QWidget>("txtHexFileName");
    auto* button = Child<QWidget>("cmdConvert");
    auto* bar = Child<QProgressBar>("ProgressBar1");
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QVERIFY(!bar->isTextVisible());
    // Later children are drawn on top.
    const QObjectList& children = window_->children();
    // Siblings are painted in the order of this list, and the bar lies within the box's rectangle,
    // so a lower index would hide it behind the box.
    QVERIFY(children.indexOf(bar) > children.indexOf(box));
    QCOMPARE(box->nextInFocusChain(), button);
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(button->nextInFocusChain(), static_cast<QWidget*>(bar));
}

// The value set and the whole percent the bar must show for it: fractions are cut, not rounded,
// and the result is held within 0 to 100.
void Qt_Window_Test::barValues_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("shown");
    QTest::newRow("below 0") << -5.0f << 0;
    QTest::newRow("a fraction is cut") << 42.7f << 42;
    QTest::newRow("100") << 100.0f << 100;
    QTest::newRow("above 100 is full") << 150.0f << 100;
    QTest::newRow("200 is full") << 200.0f << 100;
}

void Qt_Window_Test::barValues() {
    QFETCH(float, value);
    QFETCH(int, shown);
    auto* bar = Child<Progress_Control>("ProgressBar1");
    // Starting from 50 makes sure the next call has to move the bar. If -5 were simply ignored,
    // for instance, the bar would still show 50 instead of 0.
    bar->Set_Value(50.0f);
    bar->Set_Value(value);
    QCOMPARE(bar->value(), shown);
    // Value() gives back exactly what was set, not what is shown: after 150 the bar shows 100, but
    // Value() is still 150.
    QCOMPARE(bar->Value(), value);
}

// Up by quarters, then down and back: each value shows its whole percent,
// the last one's, whatever was shown before; a NaN shows 0.
void Qt_Window_Test::barFollowsEveryPercent() {
    auto* bar = Child<Progress_Control>("ProgressBar1");
    std::vector<float> values;
    // Runs from -1 to 101 in steps of 0.25, past both ends of the range. Quarters are exact in a
    // float, so no rounding blurs the point where a percent changes.
    for (int quarter = -4; quarter <= 404; ++quarter) values.push_back(static_cast<float>(quarter) / 4);
    // Falls, jumps and near misses: 1 then 0.99 must drop from 1 to 0, and 57 then 56.99 from 57
    // to 56, so a bar that only ever moves up, or skips small changes, fails.
    for (const float value : {99.5f, 1.0f, 0.99f, 100.0f, 0.0f, std::nanf(""), 57.0f, 56.99f, 58.0f, 200.0f})
        values.push_back(value);
    for (const float value : values) {
        bar->Set_Value(value);
        // Compared after each step rather than at the end, so a value that shows wrongly is caught
        // even if the next one puts the bar right.
        QCOMPARE(bar->value(), Shown_Percent(value));
    }
}

// Only a left button released inside the box opens the dialog. The press is inside in all three
// rows.
void Qt_Window_Test::boxClick_data() {
    QTest::addColumn<bool>("inside");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left release inside") << true << Qt::LeftButton << true;
    QTest::newRow("left release outside") << false << Qt::LeftButton << false;
    QTest::newRow("right button") << true << Qt::RightButton << false;
}

// A click opens the dialog; cancelling it leaves the box and shows nothing.
void Qt_Window_Test::boxClick() {
    QFETCH(bool, inside);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, opens);
    auto* box = Child<QLineEdit>("txtHexFileName");
    // Some text to lose: were the box cleared or rewritten on cancel, the last comparison would
    // show it.
    box->setText(QStringLiteral("typed"));
    // Queued only where a dialog is due. In the other rows one that opens is cancelled by the
    // catcher and fails the count below as well as cleanup().
    if (opens) catcher_->On_Next("QFileDialog", [](QDialog* dialog) { dialog->reject(); });
    if (button == Qt::RightButton) {
        // A context menu would be modal; the button's release is what counts.
        box->setContextMenuPolicy(Qt::NoContextMenu);
    }
    QTest::mousePress(box, button, {}, QPoint(5, 5));
    // The outside point lies 5 pixels below the box's height, while the inside one is a single
    // pixel from the press, so it still counts as a click and not a drag out of the box.
    QTest::mouseRelease(box, button, {}, inside ? QPoint(6, 5) : QPoint(6, box->height() + 5));
    QCOMPARE(catcher_->shown, opens ? 1 : 0);
    QCOMPARE(box->text(), QStringLiteral("typed"));
}

void Qt_Window_Test::dialogTitleAndFilter() {
    // The endings differ in case on purpose: the filter is written *.HEX and must match both a.hex
    // and b.HEX, while c.txt must be left out.
    for (const char* name : {"a.hex", "b.HEX", "c.txt"}) QVERIFY(Write(In_Dir(QString::fromLatin1(name)), ":00000001FF\n"));
    QString title;
    QStringList filters;
    QString shown_filter;
    QStringList listed;
    // Starts with the value that fails, so the check below cannot pass if the action never ran.
    bool read_only_box = true;
    bool loaded = false;
    const QString folder = dir_->path();
    // Capturing locals by reference works because mouseClick below does not return until the
    // dialog has closed. The findings are stored and compared afterwards, since a failing QVERIFY
    // in here would only leave the lambda.
    catcher_->On_Next("QFileDialog", [&](QDialog* dialog) {
        auto* files = static_cast<QFileDialog*>(dialog);
        title = files->windowTitle();
        filters = files->nameFilters();
        if (auto* combo = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) shown_filter = combo->currentText();
        // True if the dialog holds any check box at all, which is how a read-only option would
        // appear.
        read_only_box = files->findChild<QCheckBox*>() != nullptr;
        files->setDirectory(folder);
        auto* view = files->findChild<QListView*>(QStringLiteral("listView"));
        auto* model = files->findChild<QFileSystemModel*>();
        if (view && model) {
            const auto rows = [&] { return model->rowCount(view->rootIndex()); };
            // The file system model reads the folder in the background, so the rows arrive some
            // time after setDirectory. The wait ends once the view shows this folder with at least
            // two rows, or after 5 seconds with loaded left false.
            loaded = QTest::qWaitFor([&] { return model->filePath(view->rootIndex()) == folder && rows() >= 2; }, 5000);
            for (int row = 0; row < rows(); ++row) {
                const QModelIndex index = model->index(row, 0, view->rootIndex());
                // The model may show names the filter rejects as disabled rows instead of hiding
                // them, so only the enabled ones count as listed.
                if (model->flags(index).testFlag(Qt::ItemIsEnabled)) listed << model->fileName(index);
            }
        }
        dialog->reject();
    });
    auto* box = Child<QLineEdit>("txtHexFileName");
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(catcher_->shown, 1);
    QCOMPARE(title, QStringLiteral("Open File"));
    QCOMPARE(filters, QStringList{QStringLiteral("Intel Hex File(*.HEX)")});
    QCOMPARE(shown_filter, QStringLiteral("Intel Hex File(*.HEX)"));
    QVERIFY(!read_only_box);
    QVERIFY(loaded);
    // The order of the model's rows is not what is tested, so it is evened out before comparing.
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("a.hex"), QStringLiteral("b.HEX")}));
    QVERIFY(box->text().isEmpty());
}

void Qt_Window_Test::createPrompt_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes returns the name") << true;
    QTest::newRow("no stays in the dialog") << false;
}

// A typed name that does not exist asks first; nothing is ever created.
void Qt_Window_Test::createPrompt() {
    QFETCH(bool, yes);
    const QString missing = In_Dir(QStringLiteral("new.hex"));
    QString question;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool dialog_left_open = false;
    // accept() with a missing name opens the question from within, and the second action answers
    // it before accept() returns. After Yes the dialog has closed; after No it is still visible
    // and must be rejected here, or its loop would never end and the click below would hang.
    catcher_->On_Next("QFileDialog", [&](QDialog* dialog) {
        static_cast<QFileDialog*>(dialog)->selectFile(missing);
        dialog->accept();
        dialog_left_open = dialog->isVisible();
        if (dialog_left_open) dialog->reject();
    });
    catcher_->On_Next("QMessageBox", [&, yes](QDialog* dialog) {
        auto* box = static_cast<QMessageBox*>(dialog);
        question = box->text();
        icon = box->icon();
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    auto* box = Child<QLineEdit>("txtHexFileName");
    QTest::mouseClick(box, Qt::LeftButton);
    // The file dialog and the question.
    QCOMPARE(catcher_->shown, 2);
    QVERIFY2(question.contains(QStringLiteral("new.hex")), qPrintable(question));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(dialog_left_open, !yes);
    QCOMPARE(box->text(), yes ? missing : QString());
    // Holds for Yes as well: the name goes into the box, but no file is made.
    QVERIFY(!QFile::exists(missing));
}

void Qt_Window_Test::endToEnd_data() {
    QTest::addColumn<bool>("converts");
    QTest::newRow("a long file converts") << true;
    QTest::newRow("an empty file fails") << false;
}

// Click the box, choose the file, Convert, read the message, OK.
void Qt_Window_Test::endToEnd() {
    QFETCH(bool, converts);
    // The long file keeps the conversion going long enough for the sampler to see the bar at more
    // than one value. The empty one holds no records and must fail.
    const Fixture fixture = converts ? Long_Fixture(16'000'000) : Fixture{};
    // Chinese characters, a space and angle brackets: the path has to come through the dialog, the
    // box, the file access and the message unchanged.
    const QString hex = In_Dir(QString::fromUtf8("\u56FA\u4EF6 <1>.hex"));
    // The image is expected beside the hex file, under the same name with its ending replaced.
    const QString image = In_Dir(QString::fromUtf8("\u56FA\u4EF6 <1>.bin"));
    QVERIFY(Write(hex, fixture.hex));

    auto* box = Child<QLineEdit>("txtHexFileName");
    auto* button = Child<QPushButton>("cmdConvert");
    auto* bar = Child<QProgressBar>("ProgressBar1");
    Choose_In_Dialog(hex);
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(box->text(), hex);

    // What the window shows whenever events run while the bar is up.
    struct Sample {
        int value;
        bool button_enabled;
        bool modal;
    };
    std::vector<Sample> during;
    QTimer sampler;
    // With an interval of 0 the timer fires whenever the event loop is free, so it samples only
    // when the conversion lets events run. Passes without a visible bar, such as those in the
    // dialogs, are left out.
    connect(&sampler, &QTimer::timeout, this, [&] {
        if (bar->isVisible())
            during.push_back({bar->value(), button->isEnabled(), QApplication::activeModalWidget() != nullptr});
    });
    sampler.start(0);

    struct Shown {
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        // Each of these starts opposite to what is expected, so a message that never came cannot
        // pass as a correct one.
        bool button_enabled = true, bar_visible = true, modal = false;
    } message;
    // The state is copied before OK is clicked, as the window puts its button back once the
    // message is closed.
    catcher_->On_Next("QMessageBox", [&](QDialog* dialog) {
        auto* box_shown = static_cast<QMessageBox*>(dialog);
        message = {box_shown->text(), box_shown->windowTitle(), box_shown->icon(),
                   static_cast<int>(box_shown->buttons().size()), button->isEnabled(), bar->isVisible(),
                   box_shown->isModal()};
        // For people to look at (the Chinese text, the icon); nothing checks its pixels.
        box_shown->grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/message-box-%1.png").arg(converts ? 64 : 16));
        box_shown->button(QMessageBox::Ok)->click();
    });
    // Returns only when the conversion is over and its message answered. The sampler and the
    // message action both run inside this call.
    QTest::mouseClick(button, Qt::LeftButton);
    sampler.stop();

    // One file dialog and one message.
    QCOMPARE(catcher_->shown, 2);
    QCOMPARE(message.buttons, 1);
    QVERIFY(message.modal);
    // While the message is up the conversion is not finished for the window: the button stays off,
    // though the bar is already gone.
    QVERIFY(!message.button_enabled);
    QVERIFY(!message.bar_visible);
    if (converts) {
        QCOMPARE(message.text, kSuccessText + QLatin1Char('\n') + image + QStringLiteral("     "));
        QCOMPARE(message.title, QString::fromUtf8("\u63D0\u793A"));
        QCOMPARE(message.icon, QMessageBox::Information);
        QVERIFY(Read(image) == fixture.image);
        // The bar showed over the box and moved, with the button off.
        std::set<int> values;
        for (const Sample& sample : during) {
            // No dialog may be open while the bar shows, so the message has to wait until the bar
            // is hidden.
            QVERIFY(!sample.modal);
            QVERIFY(!sample.button_enabled);
            values.insert(sample.value);
        }
        // Two different values prove that the bar moved. The sample count in the failure text
        // tells a bar that stood still from a conversion that let no events run.
        QVERIFY2(values.size() >= 2, qPrintable(QStringLiteral("%1 samples").arg(during.size())));
    } else {
        QCOMPARE(message.text, kFailureText);
        QCOMPARE(message.title, QString::fromUtf8("\u9519\u8BEF"));
        QCOMPARE(message.icon, QMessageBox::Critical);
    }
    QVERIFY(button->isEnabled());
    QVERIFY(!bar->isVisible());
    QCOMPARE(box->text(), hex);
}

// The window keeps its boxes and shows them again: each conversion's
// message has its own text, title and icon, whatever was shown before.
void Qt_Window_Test::messagesInARow() {
    // The bad record has count 01, address 0000, type 00, data 00 and then a single F where the
    // checksum should be. The bytes sum to 1, so the right checksum is FF, which is just what F
    // taken twice would give.
    const QString bad = In_Dir(QStringLiteral("bad.hex"));
    // A record that lost a digit, which a lone digit read twice would let pass.
    QVERIFY(Write(bad, ":0100000000F\r\n:00000001FF\r\n"));
    auto* box = Child<QLineEdit>("txtHexFileName");
    auto* button = Child<QPushButton>("cmdConvert");
    // The catcher counts through the whole test, two dialogs a turn, so the expected count goes 2,
    // 4, 6, 8, 10.
    int shown = 0;
    // Failures and successes in turn; each success names another image.
    for (const char* name : {"", "one", "", "two", "three"}) {
        // The empty name marks a turn that must fail.
        const bool converts = *name != '\0';
        const QString hex = converts ? In_Dir(QString::fromLatin1(name) + QStringLiteral(".hex")) : bad;
        const QString image = In_Dir(QString::fromLatin1(name) + QStringLiteral(".bin"));
        // Four data bytes at address 0: 04 + 01 + 02 + 03 + 04 is 0E, and the checksum F2 brings
        // the sum to 100 hex, 0 modulo 256.
        if (converts) QVERIFY(Write(hex, ":0400000001020304F2\r\n:00000001FF\r\n"));
        Choose_In_Dialog(hex);
        QTest::mouseClick(box, Qt::LeftButton);
        // Declared inside the loop, so nothing left from the turn before can pass for this one's
        // message.
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        catcher_->On_Next("QMessageBox", [&](QDialog* dialog) {
            auto* message = static_cast<QMessageBox*>(dialog);
            text = message->text();
            title = message->windowTitle();
            icon = message->icon();
            message->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        shown += 2;
        QCOMPARE(catcher_->shown, shown);
        QCOMPARE(text, converts ? kSuccessText + QLatin1Char('\n') + image + QStringLiteral("     ") : kFailureText);
        QCOMPARE(title, QString::fromUtf8(converts ? "\u63D0\u793A" : "\u9519\u8BEF"));
        QCOMPARE(icon, converts ? QMessageBox::Information : QMessageBox::Critical);
    }
}

// Closed while converting: the conversion ends, then the window closes
// with no message.
void Qt_Window_Test::closeDuringConversion() {
    const Fixture fixture = Long_Fixture(6'000'000);
    const QString hex = In_Dir(QStringLiteral("app.hex"));
    QVERIFY(Write(hex, fixture.hex));
    auto* box = Child<QLineEdit>("txtHexFileName");
    auto* bar = Child<QProgressBar>("ProgressBar1");
    box->setText(hex);
    bool close_refused = false;
    QTimer closer;
    closer.setSingleShot(true);
    // Runs from the events handled during the conversion. The bar must be up and close() must
    // return false; if the timer fired before or after the conversion, close_refused would stay
    // false and the test would fail.
    connect(&closer, &QTimer::timeout, this, [&] {
        close_refused = bar->isVisible() && !window_->close();
    });
    closer.start(0);
    QTest::mouseClick(Child<QPushButton>("cmdConvert"), Qt::LeftButton);
    QVERIFY(close_refused);
    QCOMPARE(catcher_->shown, 0);
    // The refused close is remembered: nobody closes the window again, yet it is gone once the
    // click returns.
    QVERIFY(!window_->isVisible());
    // The whole image is there, so closing did not cut the conversion short.
    QVERIFY(Read(In_Dir(QStringLiteral("app.bin"))) == fixture.image);
}

// Sends the two events straight to the window, with no real drag. The drop is sent even when the
// drag was refused, so the window must turn it down by itself and not rely on the refused entry.
// The events only point to the data, which outlives both because sendEvent returns after they are
// handled.
bool Qt_Window_Test::Drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(window_->width() / 2.0, window_->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_.get(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_.get(), &drop);
    return enter.isAccepted();
}

bool Qt_Window_Test::Shows_End() {
    auto* box = Child<QLineEdit>("txtHexFileName");
    // The scrolling is worked out when the box paints.
    box->repaint();
    // The cursor's rectangle is in the box's own coordinates. With the cursor after the last
    // character, a position within the box's width means the text has been scrolled to its end.
    const QRect cursor = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return box->cursorPosition() == box->text().size() && !box->hasSelectedText() && cursor.left() >= 0 &&
           cursor.right() <= box->width();
}

void Qt_Window_Test::firstArgument() {
    // A window of its own: the argument goes in before the window shows.
    Main_Window window;
    // A name that looks like a command line option must still be taken as a file. The title
    // compared below shows that it had no effect as an option.
    window.Start(u8"-qwindowtitle");
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("txtHexFileName"));
    // Relative: taken in the folder the program started in.
    QCOMPARE(box->text(), QDir::currentPath() + QStringLiteral("/-qwindowtitle"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Tarvoss Conversion"));
    QCOMPARE(catcher_->shown, 0);
}

void Qt_Window_Test::drops_data() {
    QTest::addColumn<QStringList>("urls");  // "{dir}" stands for the folder
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("box");       // empty: unchanged
    QTest::newRow("a file") << QStringList{"{dir}/a.hex"} << true << "{dir}/a.hex";
    QTest::newRow("the first of two") << QStringList{"{dir}/b.hex", "{dir}/a.hex"} << true << "{dir}/b.hex";
    QTest::newRow("a file that does not exist") << QStringList{"{dir}/none.hex"} << true << "{dir}/none.hex";
    QTest::newRow("a folder") << QStringList{"{dir}"} << false << "";
    // Only the first URL decides. A usable file after a folder or a web address does not rescue
    // the drop.
    QTest::newRow("a folder first") << QStringList{"{dir}", "{dir}/a.hex"} << false << "";
    QTest::newRow("a web address") << QStringList{"https://example.com/a.hex"} << false << "";
    QTest::newRow("a web address first") << QStringList{"https://example.com/a.hex", "{dir}/a.hex"} << false << "";
}

void Qt_Window_Test::drops() {
    QFETCH(QStringList, urls);
    QFETCH(bool, accepted);
    QFETCH(QString, box);
    for (const char* name : {"a.hex", "b.hex"}) QVERIFY(Write(In_Dir(QString::fromLatin1(name)), ":00000001FF\n"));
    QList<QUrl> dropped;
    // Copied, not referenced, because the placeholder is replaced in place.
    for (QString url : urls) {
        url.replace(QStringLiteral("{dir}"), dir_->path());
        // After the replacement a local path starts with a slash and becomes a file URL; the web
        // addresses are parsed as they are.
        dropped << (url.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(url) : QUrl(url));
    }
    auto* text_box = Child<QLineEdit>("txtHexFileName");
    // Lets a refused drop be told from one that cleared the box.
    text_box->setText(QStringLiteral("typed"));
    QCOMPARE(Drop(dropped), accepted);
    box.replace(QStringLiteral("{dir}"), dir_->path());
    QCOMPARE(text_box->text(), box.isEmpty() ? QStringLiteral("typed") : box);
    QCOMPARE(catcher_->shown, 0);
}

// Refused, drag and drop alike, while the box's dialog is open, during a
// conversion and while its message is up.
void Qt_Window_Test::dropsRefusedWhileBusy() {
    const QString hex = In_Dir(QStringLiteral("app.hex"));
    const QString other = In_Dir(QStringLiteral("other.hex"));
    // Long enough for the timer below to fire while the bar is still up.
    QVERIFY(Write(hex, Long_Fixture(4'000'000).hex));
    QVERIFY(Write(other, ":00000001FF\n"));
    auto* box = Child<QLineEdit>("txtHexFileName");
    box->setText(hex);
    const QList<QUrl> drop{QUrl::fromLocalFile(other)};
    // Filled in order by the dialog, the conversion and the message. A moment that was missed
    // leaves the list short, so the comparison with three entries fails then too.
    QList<bool> accepted;
    catcher_->On_Next("QFileDialog", [&](QDialog* dialog) {
        accepted << Drop(drop);
        dialog->reject();
    });
    QTest::mouseClick(box, Qt::LeftButton);

    QTimer during;
    during.setSingleShot(true);
    connect(&during, &QTimer::timeout, this, [&] {
        if (Child<QProgressBar>("ProgressBar1")->isVisible()) accepted << Drop(drop);
    });
    // Started only after the file dialog has closed; earlier, it would fire in that dialog's loop,
    // find no bar and be used up.
    during.start(0);
    catcher_->On_Next("QMessageBox", [&](QDialog* dialog) {
        accepted << Drop(drop);
        static_cast<QMessageBox*>(dialog)->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(Child<QPushButton>("cmdConvert"), Qt::LeftButton);
    QCOMPARE(accepted, (QList<bool>{false, false, false}));
    QCOMPARE(box->text(), hex);
    // The same drop is taken once nothing is running, so the refusals came from the window being
    // busy and not from the file.
    QVERIFY(Drop(drop));
    QCOMPARE(box->text(), other);
}

void Qt_Window_Test::longPathShowsItsEnd() {
    const QString folder = In_Dir(QStringLiteral("a folder with a rather long name for a box this narrow"));
    QVERIFY(QDir().mkpath(folder));
    const QString hex = folder + QStringLiteral("/app.hex");
    QVERIFY(Write(hex, ":00000001FF\n"));
    auto* box = Child<QLineEdit>("txtHexFileName");
    // Without this the path might fit the box in some font, and the checks below would prove
    // nothing.
    QVERIFY(box->fontMetrics().horizontalAdvance(hex) > box->width());
    Choose_In_Dialog(hex);
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(box->text(), hex);
    QVERIFY(Shows_End());
    // Emptied so that the drop has to put the path in and scroll to its end again, independently
    // of the dialog.
    box->setText(QString());
    QVERIFY(Drop({QUrl::fromLocalFile(hex)}));
    QVERIFY(Shows_End());
}

// Convert pressed from the keyboard, by Space or Enter as on Windows: the
// button has the focus when it is disabled; afterwards it has it again, and
// the box's text is not selected.
void Qt_Window_Test::noSelectionAfterConversion_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    // The Enter key of the number pad, which Qt reports as a key of its own, sent with the keypad
    // modifier.
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void Qt_Window_Test::noSelectionAfterConversion() {
    QFETCH(int, key);
    const QString hex = In_Dir(QStringLiteral("app.hex"));
    QVERIFY(Write(hex, Long_Fixture(0).hex));
    auto* box = Child<QLineEdit>("txtHexFileName");
    auto* button = Child<QPushButton>("cmdConvert");
    box->setText(hex);
    window_->activateWindow();
    // A widget has the keyboard focus only in the active window, so hasFocus() below would fail
    // without the wait.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->hasFocus());
    catcher_->On_Next("QMessageBox", [](QDialog* dialog) {
        static_cast<QMessageBox*>(dialog)->button(QMessageBox::Ok)->click();
    });
    QTest::keyClick(button, static_cast<Qt::Key>(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // Polled, as are the two checks that follow it: the message and the return of activation and
    // focus need not have happened yet when keyClick returns.
    QTRY_COMPARE(catcher_->shown, 1);
    QTRY_VERIFY(QApplication::activeWindow() == window_.get());
    // When a focused button is disabled, Qt passes the focus along the tab chain, and a line edit
    // reached that way selects all its text. This is the selection that must not remain.
    QVERIFY2(!box->hasSelectedText(), qPrintable(box->selectedText()));
    QTRY_VERIFY(button->hasFocus());
}

// Enter in the box is no Convert, on either platform: nothing opens or converts.
void Qt_Window_Test::enterInTheBoxDoesNothing() {
    const QString hex = In_Dir(QStringLiteral("app.hex"));
    QVERIFY(Write(hex, Long_Fixture(0).hex));
    auto* box = Child<QLineEdit>("txtHexFileName");
    box->setText(hex);
    box->setFocus(Qt::OtherFocusReason);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(box, key);
    // Time for a dialog or a conversion to show itself, since there is no event to wait for when
    // nothing is to happen.
    QTest::qWait(300);
    QCOMPARE(catcher_->shown, 0);
    QVERIFY(!QFileInfo::exists(In_Dir(QStringLiteral("app.bin"))));
    // The button is off during a conversion, so this also rules out one that is still running.
    QVERIFY(Child<QPushButton>("cmdConvert")->isEnabled());
}

void Qt_Window_Test::minimizeAndMaximizeRefused() {
    for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized, Qt::WindowFullScreen}) {
        // Set from the program, which the missing title bar buttons do not prevent. The window has
        // to return to its normal state by itself, possibly after a few events, hence the polling.
        window_->setWindowState(state);
        QTRY_COMPARE(window_->windowState(), Qt::WindowNoState);
    }
    QVERIFY(window_->isVisible());
}

// At its opening size the dialog shows a long name whole, and its other
// columns unelided, on a screen of 1024 x 768 (under the window manager).
void Qt_Window_Test::dialogColumnsReadable() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) QSKIP("measured on a real X screen");
    const QString name = QStringLiteral("bootloader-and-application-for-the-second-board-rev-c.hex");
    QVERIFY(Write(In_Dir(name), ":00000001FF\n"));
    // Collects each column that is too narrow, so one failure names them all with their widths.
    QStringList too_narrow;
    bool listed = false, on_screen = false;
    catcher_->On_Next("QFileDialog", [&](QDialog* dialog) {
        auto* files = static_cast<QFileDialog*>(dialog);
        files->setDirectory(dir_->path());
        auto* details = files->findChild<QTreeView*>(QStringLiteral("treeView"));
        // Waits for the first row, which is the only file in the folder and the one measured
        // below.
        listed = details && QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) > 0; });
        if (listed) {
            QTest::qWait(200);  // the columns follow their contents once listed
            QHeaderView* header = details->header();
            // The name column also draws the file's icon; 24 pixels more are allowed for the space
            // around it.
            const int icon = details->iconSize().width() + 24;
            for (int column = 0; column < header->count(); ++column) {
                const QString text = details->model()->index(0, column, details->rootIndex()).data().toString();
                // The width of the text in the view's own font, plus the icon's share in column 0.
                // A narrower column would show the text cut off with dots.
                const int needed = details->fontMetrics().horizontalAdvance(text) + (column == 0 ? icon : 0);
                if (header->sectionSize(column) < needed)
                    too_narrow << QStringLiteral("%1 (%2 of %3 px)").arg(text).arg(header->sectionSize(column)).arg(needed);
            }
        }
        // The frame is included and the area taken by panels is not, so the title bar and borders
        // must fit on the screen too.
        on_screen = dialog->screen()->availableGeometry().contains(dialog->frameGeometry());
        dialog->reject();
    });
    QTest::mouseClick(Child<QLineEdit>("txtHexFileName"), Qt::LeftButton);
    // Checked first, because with no row listed nothing was measured and the list of narrow
    // columns would be empty for the wrong reason.
    QVERIFY(listed);
    QVERIFY2(too_narrow.isEmpty(), qPrintable(too_narrow.join(QStringLiteral(", "))));
    QVERIFY(on_screen);
}

// Makes the QApplication and runs the slots. The generated .moc is included below because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(Qt_Window_Test)
#include "qt_window_test.moc"
