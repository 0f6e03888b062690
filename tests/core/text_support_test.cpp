#include <gtest/gtest.h>

#include "Output_Name.h"
#include "Text_Support.h"

TEST(TextSupport, TrimsSpacesOnly) {
    const struct {
        std::u8string_view text, trimmed;
    } cases[] = {
        {u8"", u8""}, {u8"   ", u8""}, {u8" a b ", u8"a b"}, {u8"\ta\t", u8"\ta\t"}, {u8" \u3000x\u3000 ", u8"\u3000x\u3000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text_Support::Trimmed(c.text), c.trimmed);
        std::u8string text(c.text);
        Text_Support::Trim(text);
        EXPECT_EQ(text, c.trimmed);
    }
}

TEST(TextSupport, CountsCodePoints) {
    EXPECT_EQ(Text_Support::Character_Count(u8""), 0u);
    EXPECT_EQ(Text_Support::Character_Count(u8":00000001FF"), 11u);
    EXPECT_EQ(Text_Support::Character_Count(u8"固件é😀"), 4u);
}

TEST(OutputName, LastFourCharactersBecomeBin) {
    const struct {
        std::u8string_view hex;
        const char8_t* bin;  // nullptr: no name can be made
    } cases[] = {
        {u8"D:\\fw\\app.hex", u8"D:\\fw\\app.bin"},
        {u8"/fw/app.ihex", u8"/fw/app..bin"},
        {u8"/fw/app", u8"/fw.bin"},
        {u8"  /fw/app.hex  ", u8"/fw/app.bin"},
        {u8"abcd", u8".bin"},
        {u8"abc", nullptr},
        {u8"   ", nullptr},
        {u8"/固件/程序.hex", u8"/固件/程序.bin"},
        {u8"/fw/程序文件", u8"/fw/.bin"},  // four letters, twelve bytes
        {u8"/fw/ap?.hex", u8"/fw/ap?.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hex.begin(), c.hex.end()));
        const auto bin = Output_Name_For(c.hex);
        if (c.bin == nullptr) {
            EXPECT_FALSE(bin.has_value());
        } else {
            ASSERT_TRUE(bin.has_value());
            EXPECT_EQ(*bin, c.bin);
        }
    }
}
