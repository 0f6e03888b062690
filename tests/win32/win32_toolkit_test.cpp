// The Win32 toolkit pieces that need no window: the Convert check's file
// lookup and the UTF-8/UTF-16 edge.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "File_Lookup.h"
#include "Wide_Text.h"

namespace {

class Lookup_Test : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"tarvoss lookup \u6587\u4EF6 " + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        Make(L"app.hex", 0);
        Make(L"apq.hex", FILE_ATTRIBUTE_READONLY);
        Make(L"hidden.hex", FILE_ATTRIBUTE_HIDDEN);
        Make(L"system.hex", FILE_ATTRIBUTE_SYSTEM);
        Make(L"\u56FA\u4EF6.hex", FILE_ATTRIBUTE_ARCHIVE);
        CreateDirectoryW((folder_ + L"\\folder.hex").c_str(), nullptr);
    }

    void TearDown() override {
        for (const wchar_t* name : {L"app.hex", L"apq.hex", L"hidden.hex", L"system.hex", L"\u56FA\u4EF6.hex"}) {
            const std::wstring path = folder_ + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
        RemoveDirectoryW((folder_ + L"\\folder.hex").c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    void Make(const wchar_t* name, DWORD attributes) {
        const std::wstring path = folder_ + L"\\" + name;
        if (FILE* file = _wfopen(path.c_str(), L"wb")) std::fclose(file);
        if (attributes) SetFileAttributesW(path.c_str(), attributes);
    }

    std::size_t Count(const std::wstring& name) {
        return lookup_.Count_Ordinary_Files(Wide_Text::To_Utf8(folder_ + L"\\" + name));
    }

    std::wstring folder_;
    Find_File_Lookup lookup_;
};

TEST_F(Lookup_Test, CountsOrdinaryFilesOnly) {
    const struct {
        const wchar_t* name;
        std::size_t count;
    } cases[] = {
        {L"app.hex", 1},
        {L"APP.HEX", 1},               // names compare without case
        {L"apq.hex", 1},               // read-only is still ordinary
        {L"\u56FA\u4EF6.hex", 1},      // archive, and a name outside any code page
        {L"hidden.hex", 0},
        {L"system.hex", 0},
        {L"folder.hex", 0},
        {L"missing.hex", 0},
        {L"ap?.hex", 2},
        {L"*.hex", 3},
        {L"*", 3},
        {L"*.bin", 0},
    };
    for (const auto& row : cases) EXPECT_EQ(Count(row.name), row.count) << "row " << (&row - cases);
    EXPECT_EQ(lookup_.Count_Ordinary_Files(u8""), 0u);
    EXPECT_EQ(lookup_.Count_Ordinary_Files(Wide_Text::To_Utf8(folder_)), 0u);
}

TEST(WideText, RoundTripsOutsideTheBasicPlane) {
    const std::u8string text = u8"D:\\fw\\\u56FA\u4EF6 \U0001F600.hex";
    const std::wstring wide = Wide_Text::From_Utf8(text);
    EXPECT_EQ(wide, L"D:\\fw\\\u56FA\u4EF6 \U0001F600.hex");
    EXPECT_EQ(wide.size(), 15u);  // the emoji takes a surrogate pair
    EXPECT_EQ(Wide_Text::To_Utf8(wide), text);
    EXPECT_EQ(Wide_Text::From_Utf8(u8""), L"");
    EXPECT_EQ(Wide_Text::To_Utf8(L""), u8"");
}

}  // namespace
