// The Convert check's search and the drop's folder test on Windows, over a
// real folder: the system's own search by name.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "window/System_File_Lookup.h"

namespace {

std::u8string Utf8(const std::wstring& wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), length, nullptr,
                        nullptr);
    return std::u8string(bytes.begin(), bytes.end());
}

class File_Lookup_Test : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test processes running at the same time out of each other's folder.
        folder_ = std::wstring(temp) + L"tarvoss lookup \u6587\u4EF6 " + std::to_wstring(GetCurrentProcessId());
        // A folder left behind under the same id is accepted and filled again.
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        Make(L"app.hex", 0);
        Make(L"apq.hex", FILE_ATTRIBUTE_READONLY);
        Make(L"hidden.hex", FILE_ATTRIBUTE_HIDDEN);
        Make(L"system.hex", FILE_ATTRIBUTE_SYSTEM);
        Make(L"\u56FA\u4EF6.hex", FILE_ATTRIBUTE_ARCHIVE);
        // Its name ends in .hex so that *.hex matches it too, and only its being a folder can keep
        // it out of the count.
        CreateDirectoryW((folder_ + L"\\folder.hex").c_str(), nullptr);
    }

    void TearDown() override {
        for (const wchar_t* name : {L"app.hex", L"apq.hex", L"hidden.hex", L"system.hex", L"\u56FA\u4EF6.hex"}) {
            const std::wstring path = folder_ + L"\\" + name;
            // DeleteFileW refuses a read-only file, so the attributes are cleared first, or
            // apq.hex would stay and keep the folder from being removed.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
        // RemoveDirectoryW takes only empty folders, so the inner one goes before the outer.
        RemoveDirectoryW((folder_ + L"\\folder.hex").c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    void Make(const wchar_t* name, DWORD attributes) {
        const std::wstring path = folder_ + L"\\" + name;
        if (FILE* file = _wfopen(path.c_str(), L"wb")) std::fclose(file);
        // Set after the file is closed; 0 leaves the attributes it got on creation.
        if (attributes) SetFileAttributesW(path.c_str(), attributes);
    }

    std::u8string In_Dir(const std::wstring& name) const { return Utf8(folder_ + L"\\" + name); }

    std::wstring folder_;
    System_File_Lookup lookup_;
};

TEST_F(File_Lookup_Test, CountsOrdinaryFilesOnly) {
    // Five files and one folder exist. Leaving out hidden.hex, system.hex and folder.hex makes
    // *.hex count 3.
    const struct {
        const wchar_t* name;
        std::size_t count;
    } cases[] = {
        {L"app.hex", 1},
        {L"APP.HEX", 1},           // names compare without case
        {L"apq.hex", 1},           // read-only is still ordinary
        {L"\u56FA\u4EF6.hex", 1},  // archive, and a name outside any code page
        {L"hidden.hex", 0},
        {L"system.hex", 0},
        {L"folder.hex", 0},
        {L"missing.hex", 0},
        {L"ap?.hex", 2},
        {L"*.hex", 3},
        {L"*", 3},
        {L"*.bin", 0},
    };
    for (const auto& row : cases) EXPECT_EQ(lookup_.Count_Ordinary_Files(In_Dir(row.name)), row.count) << "row " << (&row - cases);
    EXPECT_EQ(lookup_.Count_Ordinary_Files(u8""), 0u);
    // Without a trailing backslash the path names the folder itself, not its contents.
    EXPECT_EQ(lookup_.Count_Ordinary_Files(Utf8(folder_)), 0u);
}

TEST_F(File_Lookup_Test, FoldersAreExistingFolders) {
    EXPECT_TRUE(lookup_.Is_Folder(In_Dir(L"folder.hex")));
    EXPECT_TRUE(lookup_.Is_Folder(In_Dir(L"FOLDER.HEX")));
    EXPECT_TRUE(lookup_.Is_Folder(Utf8(folder_)));
    EXPECT_FALSE(lookup_.Is_Folder(In_Dir(L"app.hex")));
    EXPECT_FALSE(lookup_.Is_Folder(In_Dir(L"hidden.hex")));
    EXPECT_FALSE(lookup_.Is_Folder(In_Dir(L"missing")));
    // As a pattern * would match folder.hex, yet it must not pass for a folder's name.
    EXPECT_FALSE(lookup_.Is_Folder(In_Dir(L"*")));
}

}  // namespace
