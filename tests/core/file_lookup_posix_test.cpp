// The Convert check's search and the drop's folder test on a POSIX file
// system, over a real folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "os/File_Search.h"
#include "window/System_File_Lookup.h"
#include "Temp_Folder.h"

namespace {

namespace fs = std::filesystem;

class File_Lookup_Test : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path root = dir_.Path();
        for (const char* name : {"app.hex", "app.HEX", "ap[1].hex", "back\\slash.hex", ".hidden.hex", "st*r/app.hex",
                                 "\xE5\x9B\xBA\xE4\xBB\xB6.hex"}) {
            fs::create_directories((root / name).parent_path());
            std::ofstream(root / name) << ":00000001FF\n";
        }
        fs::create_directory(root / "folder.hex");
        fs::create_symlink(root / "app.hex", root / "link.hex");
        fs::create_directory_symlink(root / "folder.hex", root / "dirlink.hex");
        ASSERT_EQ(::mkfifo((root / "fifo.hex").c_str(), 0600), 0);
    }

    std::u8string In_Dir(std::u8string_view name) const { return dir_.Name(name); }

    Temp_Folder dir_;
    System_File_Lookup lookup_;
};

TEST_F(File_Lookup_Test, CountsOrdinaryFilesOnly) {
    const struct {
        std::u8string_view name;
        std::size_t files;
    } cases[] = {
        // Exact names.
        {u8"app.hex", 1},
        {u8"APP.hex", 0},  // case matters
        {u8"none.hex", 0},
        {u8"folder.hex", 0},
        {u8"", 0},  // the folder itself
        {u8".hidden.hex", 0},
        {u8"link.hex", 1},
        {u8"dirlink.hex", 0},
        {u8"fifo.hex", 0},
        {u8"ap[1].hex", 1},  // brackets are ordinary
        {u8"back\\slash.hex", 1},
        {u8"\u56FA\u4EF6.hex", 1},
        // Patterns, only in the last part.
        {u8"ap?.hex", 1},
        {u8"\u56FA?.hex", 1},  // ? for one letter of three bytes
        {u8"app?.hex", 0},     // ? is never empty
        {u8"*.hex", 5},        // files and links to files, no folder, pipe or dot file
        {u8"*.HEX", 1},
        {u8"ap[12].hex", 0},  // a bracket pattern is not a set
        {u8".*", 0},          // * never reaches a dot file
        {u8"st*r/app.hex", 1},
        {u8"s*/app.hex", 0},  // a * in a folder's name matches nothing
        {u8"none/*.hex", 0},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(lookup_.Count_Ordinary_Files(In_Dir(row.name)), row.files)
            << reinterpret_cast<const char*>(std::u8string(row.name).c_str());
    }
}

TEST_F(File_Lookup_Test, FoldersAreExistingFoldersAndLinksToThem) {
    EXPECT_TRUE(lookup_.Is_Folder(In_Dir(u8"folder.hex")));
    EXPECT_TRUE(lookup_.Is_Folder(In_Dir(u8"dirlink.hex")));
    EXPECT_TRUE(lookup_.Is_Folder(dir_.Path().u8string()));
    for (const auto* name : {u8"app.hex", u8"link.hex", u8"fifo.hex", u8"none", u8"*"})
        EXPECT_FALSE(lookup_.Is_Folder(In_Dir(name))) << reinterpret_cast<const char*>(name);
}

TEST(WildcardMatch, StarsAndQuestionMarks) {
    const struct {
        std::u8string_view pattern, name;
        bool matches;
    } cases[] = {
        {u8"a*b", u8"ab", true},
        {u8"a*b", u8"axxxb", true},
        {u8"*ab", u8"aab", true},  // backtracks
        {u8"*a*b*", u8"xaxbx", true},
        {u8"*.hex", u8"a.hexx", false},
        {u8"?", u8"a", true},
        {u8"?", u8"\u56FA", true},
        {u8"?", u8"\u56FA\u4EF6", false},
        {u8"*?", u8"\u56FA\u4EF6", true},
        {u8"", u8"a", false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(File_Support::Wildcard_Match(row.pattern, row.name), row.matches) << "row " << (&row - cases);
    }
}

}  // namespace
