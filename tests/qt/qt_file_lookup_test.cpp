// The Convert check's search on this file system, over a real folder.
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "Posix_File_Lookup.h"

// Builds one temporary folder of names that a file search could get wrong, then asks
// Posix_File_Lookup how many ordinary files a name or pattern stands for in it. The same folder
// serves every row of count(), so a file added in initTestCase() can change the totals of the *
// rows. wildcards() needs no files: it calls Wildcard_Match directly. The data tables hold names
// as QString, and they become UTF-8 bytes before each call.
class Qt_File_Lookup_Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void count_data();
    void count();
    void wildcards_data();
    void wildcards();

private:
    std::u8string In_Dir(const QString& name) const;
    QTemporaryDir dir_;
};

std::u8string Qt_File_Lookup_Test::In_Dir(const QString& name) const {
    // An empty name gives the folder's path with a slash at the end, which is what the row for the
    // folder itself looks up.
    const QByteArray bytes = (dir_.path() + QLatin1Char('/') + name).toUtf8();
    return std::u8string(reinterpret_cast<const char8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
}

void Qt_File_Lookup_Test::initTestCase() {
    QVERIFY(dir_.isValid());
    namespace fs = std::filesystem;
    const fs::path root(dir_.path().toStdString());
    for (const char* name : {"app.hex", "app.HEX", "ap[1].hex", "back\\slash.hex", ".hidden.hex", "st*r/app.hex",
                             "\xE5\x9B\xBA\xE4\xBB\xB6.hex"}) {
        // Makes st*r for the one name that has a folder; for the others the parent is the root,
        // which exists, and nothing happens.
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << ":00000001FF\n";
    }
    fs::create_directory(root / "folder.hex");
    fs::create_symlink(root / "app.hex", root / "link.hex");
    fs::create_directory_symlink(root / "folder.hex", root / "dirlink.hex");
    // A pipe is neither a file nor a folder. Opening it to read waits for a writer, so a lookup
    // that simply opened it would hang the test.
    QCOMPARE(::mkfifo((root / "fifo.hex").c_str(), 0600), 0);
}

void Qt_File_Lookup_Test::count_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("files");
    // Exact names.
    QTest::newRow("a file") << "app.hex" << 1;
    QTest::newRow("case matters") << "APP.hex" << 0;
    QTest::newRow("missing") << "none.hex" << 0;
    QTest::newRow("a folder") << "folder.hex" << 0;
    QTest::newRow("the folder itself") << "" << 0;
    QTest::newRow("a dot file") << ".hidden.hex" << 0;
    QTest::newRow("a link to a file") << "link.hex" << 1;
    QTest::newRow("a link to a folder") << "dirlink.hex" << 0;
    QTest::newRow("a pipe") << "fifo.hex" << 0;
    QTest::newRow("brackets are ordinary") << "ap[1].hex" << 1;
    QTest::newRow("a backslash is ordinary") << "back\\slash.hex" << 1;
    QTest::newRow("non-ASCII") << QString::fromUtf8("\u56FA\u4EF6.hex") << 1;
    // Patterns, only in the last part.
    QTest::newRow("? for one letter") << "ap?.hex" << 1;
    QTest::newRow("? for one non-ASCII letter") << QString::fromUtf8("\u56FA?.hex") << 1;
    QTest::newRow("? is never empty") << "app?.hex" << 0;
    // The five are app.hex, ap[1].hex, the backslash name, the non-ASCII name and link.hex. Left
    // out are .hidden.hex, app.HEX, the folder, the link to it and the pipe.
    QTest::newRow("* over the folder: files, links to files") << "*.hex" << 5;
    QTest::newRow("* is case-sensitive") << "*.HEX" << 1;
    QTest::newRow("a bracket pattern is not a set") << "ap[12].hex" << 0;
    QTest::newRow("* never reaches a dot file") << ".*" << 0;
    QTest::newRow("a * in a folder's name is that name") << "st*r/app.hex" << 1;
    // st*r would fit s* if patterns worked in folder names, so a 0 here shows they do not.
    QTest::newRow("a * in a folder's name matches nothing") << "s*/app.hex" << 0;
    QTest::newRow("a pattern in a missing folder") << "none/*.hex" << 0;
}

void Qt_File_Lookup_Test::count() {
    QFETCH(QString, name);
    QFETCH(int, files);
    Posix_File_Lookup lookup;
    QCOMPARE(lookup.Count_Ordinary_Files(In_Dir(name)), static_cast<std::size_t>(files));
}

void Qt_File_Lookup_Test::wildcards_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    QTest::newRow("* empty") << "a*b" << "ab" << true;
    QTest::newRow("* long") << "a*b" << "axxxb" << true;
    // An empty star is not enough: a fits, then b meets the second a. The star has to take one a,
    // and ab fits the rest.
    QTest::newRow("* backtracks") << "*ab" << "aab" << true;
    QTest::newRow("two stars") << "*a*b*" << "xaxbx" << true;
    QTest::newRow("tail must match") << "*.hex" << "a.hexx" << false;
    QTest::newRow("? one byte") << "?" << "a" << true;
    QTest::newRow("? one letter of three bytes") << "?" << QString::fromUtf8("\u56FA") << true;
    QTest::newRow("? not two letters") << "?" << QString::fromUtf8("\u56FA\u4EF6") << false;
    QTest::newRow("* then ? over letters") << "*?" << QString::fromUtf8("\u56FA\u4EF6") << true;
    QTest::newRow("empty pattern") << "" << "a" << false;
}

void Qt_File_Lookup_Test::wildcards() {
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    const QByteArray p = pattern.toUtf8();
    const QByteArray n = name.toUtf8();
    QCOMPARE(Wildcard_Match({reinterpret_cast<const char8_t*>(p.constData()), static_cast<std::size_t>(p.size())},
                            {reinterpret_cast<const char8_t*>(n.constData()), static_cast<std::size_t>(n.size())}),
             matches);
}

QTEST_GUILESS_MAIN(Qt_File_Lookup_Test)
#include "qt_file_lookup_test.moc"
