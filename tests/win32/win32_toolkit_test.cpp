// The Win32 toolkit pieces that need no window: the UTF-8/UTF-16 edge.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "win32/Native_Text.h"

namespace {

TEST(NativeText, RoundTripsOutsideTheBasicPlane) {
    const std::u8string text = u8"D:\\fw\\\u56FA\u4EF6 \U0001F600.hex";
    const std::wstring wide = Native_Text::From_Utf8(text);
    EXPECT_EQ(wide, L"D:\\fw\\\u56FA\u4EF6 \U0001F600.hex");
    EXPECT_EQ(wide.size(), 15u);  // the emoji takes a surrogate pair
    EXPECT_EQ(Native_Text::To_Utf8(wide), text);
    EXPECT_EQ(Native_Text::From_Utf8(u8""), L"");
    EXPECT_EQ(Native_Text::To_Utf8(L""), u8"");
}

}  // namespace
