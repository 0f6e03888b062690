// The window logic against a recording layer, with real files converted by
// the real conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Fake_Layer.h"
#include "Temp_Folder.h"
#include "window/frmMain.h"

namespace {

using Outcome = Toolkit::Open_File_Dialog::Outcome;

// Two data records with a gap between them, then the end.
constexpr char kHex[] = ":0400000001020304F2\r\n:02000800AABB91\r\n:00000001FF\r\n";
const std::string kImage("\x01\x02\x03\x04\xFF\xFF\xFF\xFF\xAA\xBB", 10);

// Spelled out by code point, so a look-alike character in the program shows.
const std::u8string kFailureText = u8"\u683C\u5F0F\u8F6C\u5316\u5931\u8D25\uFF01";
const std::u8string kFailureTitle = u8"\u9519\u8BEF";
const std::u8string kSuccessText = u8"\u683C\u5F0F\u8F6C\u5316\u6210\u529F\uFF01";
const std::u8string kSuccessTitle = u8"\u63D0\u793A";

std::u8string Success_Text(const std::u8string& image) { return kSuccessText + u8"\r\n" + image + u8"     "; }

// The window logic on a fake layer, run inside a fresh folder that is also
// the current one (for the rows with bare names).
class Window_Test : public ::testing::Test {
protected:
    Window_Test() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.Path());
        layer_.events = &logic_;
    }
    ~Window_Test() override { std::filesystem::current_path(previous_); }

    // "{dir}" stands for the folder, with its separator.
    std::u8string In_Dir(std::u8string text) const {
        const std::u8string marker = u8"{dir}";
        if (const auto at = text.find(marker); at != std::u8string::npos) text.replace(at, marker.size(), dir_.Name(u8""));
        return text;
    }

    void Write_Hex(const std::u8string& name) {
        const std::filesystem::path path(In_Dir(name));
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << kHex;
    }

    void Answer(Outcome outcome, const std::u8string& path = {}) {
        layer_.dialog.answers.push_back({outcome, In_Dir(path), false, {}});
    }

    Temp_Folder dir_;
    std::filesystem::path previous_;
    Fake_Layer layer_;
    frmMain logic_{layer_.Controls(), dir_.Name(u8"")};
};

TEST_F(Window_Test, LoadLaysTheBarIntoTheBoxAndHidesIt) {
    logic_.Form_Load();
    EXPECT_EQ(layer_.bar.rect, (Toolkit::Twips_Rect{230, 290, 3975, 315}));
    EXPECT_FALSE(layer_.bar.visible);
    EXPECT_EQ(layer_.box.rect, (Toolkit::Twips_Rect{210, 270, 4005, 345}));
}

TEST_F(Window_Test, BoxClickSetsTheDialogUpAndTakesOnlyAChosenPath) {
    struct Row {
        const char* what;
        Outcome outcome;
        bool throws;
        std::u8string expected_text;
    };
    const std::vector<Row> rows = {
        {"chosen replaces the whole text", Outcome::chosen, false, u8"/fw/new name.hex"},
        {"cancel leaves the text", Outcome::cancelled, false, u8"  typed  "},
        {"a dialog that cannot open leaves the text", Outcome::failed, false, u8"  typed  "},
        {"a dialog that throws leaves the text", Outcome::chosen, true, u8"  typed  "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        layer_.box.text = u8"  typed  ";
        layer_.dialog.openings.clear();
        layer_.dialog.answers.push_back({row.outcome, u8"/fw/new name.hex", row.throws, {}});
        logic_.txtHexFileName_Click();
        EXPECT_EQ(layer_.box.text, row.expected_text);
        ASSERT_EQ(layer_.dialog.openings.size(), 1u);
        const auto& opening = layer_.dialog.openings[0];
        EXPECT_EQ(opening.title, u8"Open File");
        EXPECT_EQ(opening.options, 8193u);
        EXPECT_EQ(opening.filter, u8"Intel Hex File(*.HEX)|*.HEX");
        EXPECT_TRUE(opening.cancel_error);
        EXPECT_TRUE(layer_.messages.shown.empty());
        EXPECT_TRUE(layer_.files.asked.empty());
    }
}

// As given when absolute; a relative name is taken in the folder the
// program started in, so that the dialog looking elsewhere later changes
// nothing.
TEST_F(Window_Test, TheFirstArgumentBecomesTheBoxText) {
#if defined(_WIN32)
    const std::u8string start = u8"C:\\start";
    const std::pair<std::u8string, std::u8string> cases[] = {
        {u8"-qwindowtitle", u8"C:\\start\\-qwindowtitle"},
        {u8"  D:\\fw\\app.hex ", u8"  D:\\fw\\app.hex "},
        {u8"\\fw\\app.hex", u8"C:\\fw\\app.hex"},  // the start folder's drive
        {u8"\u56FA\u4EF6.hex", u8"C:\\start\\\u56FA\u4EF6.hex"},
        {u8" fw\\app.hex ", u8"C:\\start\\fw\\app.hex"},
        // Made normal: no "." or ".." parts, the same file.
        {u8"..\\\u6837\u4F8B \u6587\u4EF6.hex", u8"C:\\\u6837\u4F8B \u6587\u4EF6.hex"},
        {u8".\\fw\\..\\app.hex", u8"C:\\start\\app.hex"},
        {u8"", u8""},
    };
#else
    const std::u8string start = u8"/start";
    const std::pair<std::u8string, std::u8string> cases[] = {
        {u8"-qwindowtitle", u8"/start/-qwindowtitle"},
        {u8"  /fw/app.hex ", u8"  /fw/app.hex "},
        {u8"\u56FA\u4EF6.hex", u8"/start/\u56FA\u4EF6.hex"},
        {u8" fw/app.hex ", u8"/start/fw/app.hex"},
        // Made normal: no "." or ".." parts, the same file.
        {u8"../\u6837\u4F8B \u6587\u4EF6.hex", u8"/\u6837\u4F8B \u6587\u4EF6.hex"},
        {u8"./fw/../app.hex", u8"/start/app.hex"},
        {u8"", u8""},
    };
#endif
    for (const auto& [text, box] : cases) {
        Fake_Layer layer;
        frmMain logic(layer.Controls(), start);
        logic.Form_Load();
        logic.File_Named(text);
        EXPECT_EQ(layer.box.text, box);
        EXPECT_TRUE(layer.dialog.openings.empty());
        EXPECT_TRUE(layer.files.asked.empty());
        EXPECT_TRUE(layer.messages.shown.empty());
        EXPECT_TRUE(layer.button.enabled);
    }
}

// A drop puts its path in the box, as the dialog would; refused while
// Convert is disabled or any handler runs (a dialog, a conversion, a
// message), and a folder is never taken.
TEST_F(Window_Test, ADropTakesAFileOnlyWhileIdle) {
    logic_.Form_Load();
    const std::u8string hex = In_Dir(u8"{dir}app.hex");
    const std::u8string dropped = In_Dir(u8"{dir}dropped.hex");
    Write_Hex(u8"{dir}app.hex");
    layer_.files.ordinary.insert(hex);
    layer_.files.folders.insert(In_Dir(u8"{dir}folder"));
    layer_.box.text = hex;

    const auto drop = [&](const std::u8string& path) {
        const bool allowed = logic_.Drop_Allowed(path);
        logic_.File_Dropped(path);
        return allowed;
    };
    // Refused while it is dragged, so it shows as refused before the drop.
    EXPECT_FALSE(drop(In_Dir(u8"{dir}folder")));
    EXPECT_EQ(layer_.box.text, hex) << "a folder";
    EXPECT_FALSE(drop(u8""));
    EXPECT_EQ(layer_.box.text, hex) << "no path";
    layer_.button.enabled = false;
    EXPECT_FALSE(drop(dropped));
    EXPECT_EQ(layer_.box.text, hex) << "Convert disabled";
    layer_.button.enabled = true;

    // While the box's dialog is open Convert is still enabled: refused all the same.
    std::vector<bool> allowed_inside;
    layer_.dialog.answers.push_back({Outcome::cancelled, {}, false, [&] { allowed_inside.push_back(drop(dropped)); }});
    logic_.txtHexFileName_Click();
    EXPECT_EQ(layer_.box.text, hex) << "during the box's dialog";

    // During a conversion and while its message is open.
    layer_.pump.on_call = [&](std::size_t call) {
        if (call == 1) allowed_inside.push_back(drop(dropped));
    };
    layer_.messages.while_open = [&] { allowed_inside.push_back(drop(dropped)); };
    logic_.cmdConvert_Click();
    EXPECT_EQ(allowed_inside, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(layer_.box.text, hex) << "during the conversion or its message";
    ASSERT_EQ(layer_.messages.shown.size(), 1u);
    EXPECT_EQ(layer_.messages.shown[0].text, Success_Text(In_Dir(u8"{dir}app.bin")));

    // Idle again: a file is taken, whether it exists or not; the Convert check comes later.
    EXPECT_TRUE(drop(dropped));
    EXPECT_EQ(layer_.box.text, dropped);
    EXPECT_TRUE(layer_.files.asked.size() == 1u) << "a drop asks the lookup nothing but whether it is a folder";

    // Closed: nothing.
    EXPECT_TRUE(logic_.Close_Requested());
    layer_.closed = true;
    EXPECT_FALSE(drop(hex));
    EXPECT_EQ(layer_.touched_after_close, 0);
}

// One Convert click: which dialogs open, what the lookup is asked, what
// gets converted under which name, and the one message.
struct Convert_Row {
    const char* what;
    std::u8string box;
    std::vector<std::u8string> hex_files;      // written with the fixture and counted by the lookup
    std::vector<std::u8string> also_counted;   // counted without existing: patterns
    std::vector<std::pair<Outcome, std::u8string>> answers;
    std::size_t lookups_before_first_opening;  // where dialogs open
    std::u8string checked;                     // the name that passed the check
    std::u8string image;                       // empty: the failure message
    bool attempted;                            // a conversion was started
};

TEST_F(Window_Test, ConvertChecksTheFileNamesTheImageAndReports) {
    const std::vector<Convert_Row> rows = {
        // File check.
        {"an empty box opens the dialog at once", u8"", {u8"{dir}app.hex"}, {},
         {{Outcome::chosen, u8"{dir}app.hex"}}, 0, u8"{dir}app.hex", u8"{dir}app.bin", true},
        {"a box of spaces opens the dialog at once", u8"   ", {u8"{dir}app.hex"}, {},
         {{Outcome::chosen, u8"{dir}app.hex"}}, 0, u8"{dir}app.hex", u8"{dir}app.bin", true},
        {"cancel while the name is missing reopens the dialog", u8"{dir}missing.hex", {u8"{dir}app.hex"}, {},
         {{Outcome::cancelled, {}}, {Outcome::cancelled, {}}, {Outcome::failed, {}}, {Outcome::chosen, u8"{dir}app.hex"}},
         1, u8"{dir}app.hex", u8"{dir}app.bin", true},
        {"a chosen name that does not exist is checked again", u8"", {u8"{dir}app.hex"}, {},
         {{Outcome::chosen, u8"{dir}new.hex"}, {Outcome::chosen, u8"{dir}app.hex"}}, 0, u8"{dir}app.hex",
         u8"{dir}app.bin", true},
        {"a name the lookup does not count (a folder, a hidden file) is missing", u8"{dir}", {u8"{dir}app.hex"}, {},
         {{Outcome::chosen, u8"{dir}app.hex"}}, 1, u8"{dir}app.hex", u8"{dir}app.bin", true},
        {"a pattern that matches a file passes and is converted as it stands", u8"{dir}ap?.hex", {u8"{dir}app.hex"},
         {u8"{dir}ap?.hex"}, {}, 0, u8"{dir}ap?.hex", u8"", true},
        {"spaces around the path are trimmed", u8"   {dir}app.hex  ", {u8"{dir}app.hex"}, {}, {}, 0,
         u8"{dir}app.hex", u8"{dir}app.bin", true},
        {"a tab is not a space", u8"\t{dir}app.hex", {u8"{dir}app.hex"}, {}, {{Outcome::chosen, u8"{dir}app.hex"}}, 1,
         u8"{dir}app.hex", u8"{dir}app.bin", true},
        // Output name: the last four characters, whatever they are, become ".bin".
        {"app.ihex", u8"{dir}app.ihex", {u8"{dir}app.ihex"}, {}, {}, 0, u8"{dir}app.ihex", u8"{dir}app..bin", true},
        // A file name part under four characters would give an image name
        // in another folder, or none: it fails as a short box text does.
        {"a name part of three characters fails without converting", u8"{dir}fw/app", {u8"{dir}fw/app"}, {}, {}, 0,
         u8"{dir}fw/app", u8"", false},
        {"a name part of four characters", u8"{dir}fw/appx", {u8"{dir}fw/appx"}, {}, {}, 0, u8"{dir}fw/appx",
         u8"{dir}fw/.bin", true},
        // A relative name is taken in the start folder.
        {"exactly four characters", u8"a.hx", {u8"{dir}a.hx"}, {}, {}, 0, u8"{dir}a.hx", u8"{dir}.bin", true},
        {"fewer than four characters fail without converting", u8"ab", {u8"{dir}ab"}, {}, {}, 0, u8"{dir}ab", u8"",
         false},
        {"non-ASCII stem", u8"{dir}\u56FA\u4EF6.hex", {u8"{dir}\u56FA\u4EF6.hex"}, {}, {}, 0,
         u8"{dir}\u56FA\u4EF6.hex", u8"{dir}\u56FA\u4EF6.bin", true},
        {"four non-ASCII characters are cut as characters", u8"{dir}\u540D\u79F0\u7A0B\u5E8F\u6587\u4EF6",
         {u8"{dir}\u540D\u79F0\u7A0B\u5E8F\u6587\u4EF6"}, {}, {}, 0, u8"{dir}\u540D\u79F0\u7A0B\u5E8F\u6587\u4EF6",
         u8"{dir}\u540D\u79F0.bin", true},
        {"three characters in seven bytes are fewer than four", u8"\u56FA\u4EF6x", {u8"{dir}\u56FA\u4EF6x"}, {}, {},
         0, u8"{dir}\u56FA\u4EF6x", u8"", false},
    };
    for (const Convert_Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fake_Layer layer;
        frmMain logic(layer.Controls(), dir_.Name(u8""));
        layer.events = &logic;
        layer.box.rect = {210, 270, 4005, 345};
        logic.Form_Load();
        for (const auto& name : row.hex_files) {
            Write_Hex(name);
            layer.files.ordinary.insert(In_Dir(name));
        }
        for (const auto& name : row.also_counted) layer.files.ordinary.insert(In_Dir(name));
        for (const auto& [outcome, path] : row.answers) layer.dialog.answers.push_back({outcome, In_Dir(path), false, {}});
        layer.box.text = In_Dir(row.box);

        logic.cmdConvert_Click();

        ASSERT_EQ(layer.dialog.openings.size(), row.answers.size());
        std::u8string shown = In_Dir(row.box);
        for (std::size_t i = 0; i < layer.dialog.openings.size(); ++i) {
            EXPECT_FALSE(layer.dialog.openings[i].button_enabled);
            EXPECT_EQ(layer.dialog.openings[i].box_text, shown) << "only a chosen path changes the box";
            if (row.answers[i].first == Outcome::chosen) shown = In_Dir(row.answers[i].second);
        }
        if (!layer.dialog.openings.empty()) {
            EXPECT_EQ(layer.dialog.openings[0].lookups_before, row.lookups_before_first_opening);
        }
        ASSERT_FALSE(layer.files.asked.empty());
        EXPECT_EQ(layer.files.asked.back(), In_Dir(row.checked));
        EXPECT_EQ(!layer.bar.values.empty(), row.attempted);
        EXPECT_EQ(layer.pump.calls_with_button_enabled, 0u);
        EXPECT_EQ(layer.pump.calls_with_bar_hidden, 0u);

        ASSERT_EQ(layer.messages.shown.size(), 1u);
        const auto& message = layer.messages.shown[0];
        EXPECT_FALSE(message.button_enabled);
        EXPECT_FALSE(message.bar_visible);
        if (row.image.empty()) {
            EXPECT_EQ(message.text, kFailureText);
            EXPECT_EQ(message.style, 16);
            EXPECT_EQ(message.title, kFailureTitle);
        } else {
            EXPECT_EQ(message.text, Success_Text(In_Dir(row.image)));
            EXPECT_EQ(message.style, 64);
            EXPECT_EQ(message.title, kSuccessTitle);
            EXPECT_EQ(Read_File(In_Dir(row.image)), kImage);
        }
        EXPECT_TRUE(layer.button.enabled);
        EXPECT_FALSE(layer.bar.visible);
        EXPECT_EQ(layer.window.closes, 0);
        EXPECT_FALSE(layer.dialog.ran_out) << "the dialog kept opening";
        EXPECT_EQ(layer.box.text, shown);
    }
}

#if !defined(_WIN32)
// ".." after a linked folder goes up from the link's target, as the system
// goes: the box names that file, not the lexical parent's namesake.
TEST_F(Window_Test, DotDotAfterALinkNamesTheFileItLeadsTo) {
    Write_Hex(u8"{dir}real/sub/placeholder.hex");
    Write_Hex(u8"{dir}real/a.hex");
    Write_Hex(u8"{dir}a.hex");  // the lexical reading's file: another one
    std::filesystem::create_directory_symlink(dir_.Path() / "real" / "sub", dir_.Path() / "link");
    frmMain logic(layer_.Controls(), dir_.Name(u8""));
    logic.Form_Load();
    logic.File_Named(u8"link/../a.hex");
    EXPECT_EQ(layer_.box.text, std::filesystem::canonical(dir_.Path() / "real" / "a.hex").u8string());
}
#endif

// The process's current folder moving on (a dialog that looked elsewhere,
// as the Windows one did) does not move a relative name: the start folder's
// file is converted, and nothing in the other folder is touched.
TEST_F(Window_Test, ARelativeNameStaysInTheStartFolder) {
    logic_.Form_Load();
    Write_Hex(u8"{dir}s.hex");
    const auto elsewhere = dir_.Path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::ofstream(elsewhere / "s.hex", std::ios::binary) << ":0100000077880\r\n:00000001FF\r\n";
    std::ofstream(elsewhere / "s.bin", std::ios::binary) << "someone else's image";
    layer_.files.ordinary = {In_Dir(u8"{dir}s.hex")};
    layer_.box.text = u8"s.hex";
    layer_.dialog.answers.push_back({Outcome::cancelled, {}, false, [&] { std::filesystem::current_path(elsewhere); }});
    logic_.txtHexFileName_Click();
    logic_.cmdConvert_Click();
    ASSERT_EQ(layer_.messages.shown.size(), 1u);
    EXPECT_EQ(layer_.messages.shown[0].text, Success_Text(In_Dir(u8"{dir}s.bin")));
    EXPECT_EQ(Read_File(In_Dir(u8"{dir}s.bin")), kImage);
    EXPECT_EQ(Read_File((elsewhere / "s.bin").u8string()), "someone else's image");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere), {}), 2);
}

// The window converts as strictly as the command line: a line meant as a
// record that is none shows the failure message and leaves the folder as it
// was, the earlier image included; one after the end-of-file record is not read.
TEST_F(Window_Test, ARecordThatCannotBeReadFailsTheConversion) {
    const struct {
        const char* what;
        std::string hex;
        bool converted;
    } rows[] = {
        {"a checksum slip", ":0400000001020304F3\r\n:00000001FF\r\n", false},
        {"a digit that is none", ":04000000010203G4F2\r\n:00000001FF\r\n", false},
        {"a line cut short", ":0400000001020304F2\r\n:02000800AABB\r\n:00000001FF\r\n", false},
        {"a lone colon", ":0400000001020304F2\r\n:\r\n:00000001FF\r\n", false},
        {"a record indented with a tab", "\t:0400000001020304F2\r\n:00000001FF\r\n", false},
        {"a digit lost", ":0100000000F\r\n:00000001FF\r\n", false},
        {"two records on a line", ":0400000001020304F2:00000001FF\r\n", false},
        {"a slip after the end", ":0400000001020304F2\r\n:00000001FF\r\n:0400000001020304F3\r\n", true},
        {"comments pass over", "; built today\r\n:0400000001020304F2\r\n:00000001FF\r\n", true},
    };
    logic_.Form_Load();
    const auto hex = In_Dir(u8"{dir}app.hex");
    const auto image = In_Dir(u8"{dir}app.bin");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Remove_Everything_In(dir_.Path());
        std::ofstream(std::filesystem::path(hex), std::ios::binary) << row.hex;
        std::ofstream(std::filesystem::path(image), std::ios::binary) << "earlier image";
        const auto before = Snapshot(dir_.Path());
        layer_.files.ordinary = {hex};
        layer_.box.text = hex;
        layer_.messages.shown.clear();
        logic_.cmdConvert_Click();
        ASSERT_EQ(layer_.messages.shown.size(), 1u);
        if (row.converted) {
            EXPECT_EQ(layer_.messages.shown[0].text, Success_Text(image));
            EXPECT_EQ(Read_File(image), std::string("\x01\x02\x03\x04", 4));
        } else {
            EXPECT_EQ(layer_.messages.shown[0].text, kFailureText);
            EXPECT_EQ(Snapshot(dir_.Path()), before);
        }
        EXPECT_TRUE(layer_.button.enabled);
    }
}

// A close asked for while a handler runs is refused, remembered and carried
// out when the handler gets control back; nothing is touched afterwards.
class Deferred_Close_Test : public Window_Test {
protected:
    Deferred_Close_Test() {
        logic_.Form_Load();
        Write_Hex(u8"{dir}app.hex");
        layer_.files.ordinary.insert(In_Dir(u8"{dir}app.hex"));
        layer_.box.text = In_Dir(u8"{dir}app.hex");
    }

    void Ask_To_Close() { EXPECT_FALSE(logic_.Close_Requested()); }

    void Expect_Closed_Quietly() {
        EXPECT_EQ(layer_.window.closes, 1);
        EXPECT_EQ(layer_.touched_after_close, 0);
        EXPECT_TRUE(layer_.messages.shown.empty());
        EXPECT_FALSE(layer_.button.enabled) << "the button was enabled on a window that is going";
    }
};

TEST_F(Deferred_Close_Test, DuringTheConversionTheConversionEndsAndNoMessageShows) {
    layer_.pump.on_call = [this](std::size_t call) {
        if (call == 1) Ask_To_Close();
    };
    logic_.cmdConvert_Click();
    Expect_Closed_Quietly();
    EXPECT_GT(layer_.pump.calls, 1u) << "the conversion stopped at the close";
    EXPECT_EQ(Read_File(In_Dir(u8"{dir}app.bin")), kImage);
    // The toolkit's window is gone: late events change nothing.
    logic_.cmdConvert_Click();
    logic_.txtHexFileName_Click();
    EXPECT_EQ(layer_.touched_after_close, 0);
    EXPECT_EQ(layer_.window.closes, 1);
}

TEST_F(Deferred_Close_Test, WhileTheCheckDialogIsOpenNothingIsConverted) {
    layer_.box.text = u8"";
    layer_.dialog.answers.push_back({Outcome::chosen, In_Dir(u8"{dir}app.hex"), false, [this] { Ask_To_Close(); }});
    logic_.cmdConvert_Click();
    Expect_Closed_Quietly();
    EXPECT_TRUE(layer_.bar.values.empty());
    EXPECT_EQ(layer_.box.text, u8"");
}

TEST_F(Deferred_Close_Test, WhileTheMessageIsOpenTheButtonStaysOff) {
    layer_.messages.while_open = [this] { Ask_To_Close(); };
    logic_.cmdConvert_Click();
    EXPECT_EQ(layer_.messages.shown.size(), 1u);
    EXPECT_EQ(layer_.window.closes, 1);
    EXPECT_EQ(layer_.touched_after_close, 0);
    EXPECT_FALSE(layer_.button.enabled);
}

TEST_F(Deferred_Close_Test, WhileTheBoxDialogIsOpenTheChosenPathIsDropped) {
    layer_.dialog.answers.push_back({Outcome::chosen, u8"/fw/other.hex", false, [this] { Ask_To_Close(); }});
    logic_.txtHexFileName_Click();
    EXPECT_EQ(layer_.window.closes, 1);
    EXPECT_EQ(layer_.touched_after_close, 0);
    EXPECT_EQ(layer_.box.text, In_Dir(u8"{dir}app.hex"));
}

TEST_F(Deferred_Close_Test, WhenIdleTheToolkitClosesAtOnce) {
    EXPECT_TRUE(logic_.Close_Requested());
    EXPECT_EQ(layer_.window.closes, 0) << "the toolkit closes an idle window itself";
    layer_.closed = true;
    logic_.cmdConvert_Click();
    EXPECT_EQ(layer_.touched_after_close, 0);
}

}  // namespace
