#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "output/Output_Name.h"
#include "output/Region_Name.h"
#include "text/Text_Support.h"

namespace {

std::u8string_view U8(std::string_view text) { return Text_Support::As_Utf8(text); }

// Texts and their characters as a standard UTF-8 decoder counts them, one
// U+FFFD for each ill-formed stretch (Python's decode(errors="replace")
// gives the same counts).
const struct {
    std::string_view text;
    std::size_t characters;
} kCounted[] = {
    {"", 0},
    {":00000001FF", 11},
    {"\xE5\x9B\xBA\xE4\xBB\xB6\xC3\xA9\xF0\x9F\x98\x80", 4},  // 固件é😀
    // Stray continuation bytes count one each.
    {"\x80", 1},
    {"a\x80", 2},
    {"\x80\x80\x80", 3},
    // A sequence cut short counts once, whatever follows it.
    {"\xE2\x82", 1},
    {"\xE2\x82" "A", 2},
    {"\xF0\x9F\x98", 1},
    {"\xE6\xB5\x8B\xE8", 2},
    // Overlong forms, surrogates and code points above U+10FFFF are no characters.
    {"\xC0\x80", 2},
    {"\xC1\xBF", 2},
    {"\xE0\x80\x80", 3},
    {"\xED\xA0\x80", 3},
    {"\xF4\x90\x80\x80", 4},
    {"\xFF\xFE", 2},
    {"\xE0\xA0\x80", 1},
};

}  // namespace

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

TEST(TextSupport, CountsCharactersAsADecoderDoes) {
    for (const auto& c : kCounted) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(Text_Support::Character_Count(U8(c.text)), c.characters);
    }
}

// Counting, cutting from either end and counting in pieces all see the
// same characters.
TEST(TextSupport, EveryWayOfCountingAgrees) {
    for (const auto& c : kCounted) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        const auto text = U8(c.text);
        for (std::size_t k = 0; k <= c.characters; ++k) {
            const auto rest = Text_Support::Without_Last_Characters(text, k);
            ASSERT_TRUE(rest.has_value()) << "without the last " << k;
            EXPECT_EQ(Text_Support::Character_Count(*rest), c.characters - k);
            EXPECT_EQ(Text_Support::Character_Count(text.substr(rest->size())), k);
            EXPECT_EQ(Text_Support::First_Characters(text, c.characters - k), *rest);
        }
        EXPECT_FALSE(Text_Support::Without_Last_Characters(text, c.characters + 1).has_value());
        EXPECT_EQ(Text_Support::First_Characters(text, c.characters + 1), text);

        std::size_t sizes = 0;
        for (auto left = text; !left.empty(); left.remove_prefix(Text_Support::Character_Size(left))) ++sizes;
        EXPECT_EQ(sizes, c.characters);

        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            Text_Support::Character_Counter counter;
            counter.Add(text.substr(0, cut));
            counter.Add(text.substr(cut));
            EXPECT_EQ(counter.Count(), c.characters) << "cut after byte " << cut;
        }
    }
}

TEST(TextSupport, AsciiPiecesCountAsTheirBytes) {
    // An ASCII piece ends a sequence cut short, as any other byte would.
    Text_Support::Character_Counter counter;
    counter.Add(U8("\xE2\x82"));
    counter.Add_Ascii(0);
    counter.Add(U8("\xAC"));  // still completes the euro sign
    EXPECT_EQ(counter.Count(), 1u);
    counter.Add(U8("\xE2\x82"));
    counter.Add_Ascii(3);
    counter.Add(U8("\xAC"));
    EXPECT_EQ(counter.Count(), 1u + 1 + 3 + 1);
}

TEST(OutputName, LastFourCharactersBecomeBin) {
    const struct {
        std::u8string_view hex;
        const char8_t* bin;  // nullptr: no name can be made
    } cases[] = {
        {u8"/fw/app.hex", u8"/fw/app.bin"},
        {u8"/fw/app.ihex", u8"/fw/app..bin"},
        // Spaces are part of the name: the window trims its box text first.
        {u8" app.hex", u8" app.bin"},
        {u8"/fw/app.hex  ", u8"/fw/app.h.bin"},
        {u8"abcd", u8".bin"},
        {u8"/fw/abcd", u8"/fw/.bin"},
        {u8"/固件/程序.hex", u8"/固件/程序.bin"},
        {u8"/fw/程序文件", u8"/fw/.bin"},  // four letters, twelve bytes
        {u8"/fw/ap?.hex", u8"/fw/ap?.bin"},
        {u8"/fw/ap\x80.hex", u8"/fw/ap\x80.bin"},
        // A file name part under four characters: the image's name would
        // reach into the folder's, or outside it.
        {u8"abc", nullptr},
        {u8"  ", nullptr},
        {u8"/fw/app", nullptr},
        {u8"../fw/abc", nullptr},
        {u8"fw/程序", nullptr},
        {u8"/fw/", nullptr},
        {u8"/fw/a\xE2\x82\xAC", nullptr},  // a, then the euro sign: two characters
        {u8"/fw/ab\xE2\x82", nullptr},      // a, b and a sign cut short: three
        {u8"/fw/abc\x80", u8"/fw/.bin"},   // a stray byte is a character of its own
#if defined(_WIN32)
        {u8"D:\\fw\\app.hex", u8"D:\\fw\\app.bin"},
        {u8"D:\\fw\\app", nullptr},
        {u8"D:/fw\\app", nullptr},
        {u8"D:app", nullptr},
        {u8"D:abcd", u8"D:.bin"},
        {u8"\\\\server\\share\\abc", nullptr},
#else
        // A backslash and a colon are ordinary characters of a file name here.
        {u8"D:\\fw\\app.hex", u8"D:\\fw\\app.bin"},
        {u8"D:\\fw\\app", u8"D:\\fw.bin"},
        {u8"D:app", u8"D.bin"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u8string(c.hex)));
        const auto bin = Output_Name_For(c.hex);
        if (c.bin == nullptr) {
            EXPECT_FALSE(bin.has_value());
        } else {
            ASSERT_TRUE(bin.has_value());
            EXPECT_EQ(*bin, c.bin);
        }
    }
}

TEST(Output_Name, RegionImagesCarryTheirStartBeforeTheExtension) {
    const struct {
        const char8_t* output;
        std::uint64_t start;
        const char8_t* name;
    } cases[] = {
        {u8"app.bin", 0x08000000, u8"app@08000000.bin"},
        {u8"fw/app.bin", 0, u8"fw/app@00000000.bin"},
        {u8"fw/app", 0xFFFFFFF0, u8"fw/app@FFFFFFF0"},
        {u8"fw.d/app", 0x1D000180, u8"fw.d/app@1D000180"},  // a folder's dot is no extension
        {u8"fw/.bin", 0x10, u8"fw/.bin@00000010"},           // nor is a leading one
        {u8"app.tar.bin", 0x10, u8"app.tar@00000010.bin"},
        {u8"app..bin", 0x10, u8"app.@00000010.bin"},
#if defined(_WIN32)
        {u8"D:\\fw.d\\app", 0x10, u8"D:\\fw.d\\app@00000010"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u8string(c.output)));
        EXPECT_EQ(Region_Name_For(c.output, c.start), c.name);
    }
}
