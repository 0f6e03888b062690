#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decode/HEX_Support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Decoded {
    bool valid;
    std::int16_t type;
    std::int32_t address;
    Bytes data;
};

// Through Hex_Record_Decode, checking that the verdict underneath says the
// same and leaves the same out-parameters.
Decoded Decode(std::u8string line) {
    Decoded read{false, -1, 0, {9, 9, 9}};
    const Record_Verdict verdict = Hex_Record_Read(line, read.data, read.type, read.address);
    Decoded d{false, -1, 0, {9, 9, 9}};
    d.valid = Hex_Record_Decode(line, d.data, d.type, d.address);
    EXPECT_NE(verdict, Record_Verdict::library_unavailable);
    EXPECT_EQ(verdict == Record_Verdict::valid, d.valid);
    EXPECT_EQ(read.type, d.type);
    EXPECT_EQ(read.address, d.address);
    EXPECT_EQ(read.data, d.data);
    return d;
}

std::u8string U8(const std::string& s) { return {s.begin(), s.end()}; }

const Bytes k16 = {0x21, 0x46, 0x01, 0x36, 0x01, 0x21, 0x47, 0x01,
                   0x36, 0x00, 0x7E, 0xFE, 0x09, 0xD2, 0x19, 0x01};

}  // namespace

TEST(HexRecordDecode, ValidRecords) {
    const struct {
        const char* line;
        std::int16_t type;
        std::int32_t address;
        Bytes data;
    } cases[] = {
        {":00000001FF", 1, 0, {}},
        {":0000000000", 0, 0, {}},  // sum 0 needs checksum 0
        {":10010000214601360121470136007EFE09D2190140", 0, 0x0100, k16},
        {":10010000214601360121470136007efe09d2190140", 0, 0x0100, k16},
        {":020000040800F2", 4, 0, {0x08, 0x00}},
        {":0300300002337A1E", 0, 0x0030, {0x02, 0x33, 0x7A}},
        {":02FFFF00ABCD88", 0, 0xFFFF, {0xAB, 0xCD}},
        {":000000FF01", 255, 0, {}},
        // Spaces around the record go; they do not shift the positions.
        {"   :00000001FF   ", 1, 0, {}},
        // After the checksum: the white space of a line's end, and DOS's end-of-file mark.
        {":00000001FF\t", 1, 0, {}},
        {":00000001FF \t \t", 1, 0, {}},
        {":00000001FF\x1A", 1, 0, {}},
        // Address records of their address's length; a start address of four bytes.
        {":0400000508004101AD", 5, 0, {0x08, 0x00, 0x41, 0x01}},
        {":0400000300001234B3", 3, 0, {0x00, 0x00, 0x12, 0x34}},
        {":020000021000EC", 2, 0, {0x10, 0x00}},
        {":021234040800AC", 4, 0x1234, {0x08, 0x00}},  // an address field in 02-05 is kept as it is
        {":00000006FA", 6, 0, {}},  // an unknown type has any length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Decoded d = Decode(U8(c.line));
        EXPECT_TRUE(d.valid);
        EXPECT_EQ(d.type, c.type);
        EXPECT_EQ(d.address, c.address);
        EXPECT_EQ(d.data, c.data);
    }
}

TEST(HexRecordDecode, InvalidRecords) {
    const char* const cases[] = {
        "",
        "   ",
        ":",
        "00000001FF",        // no start code
        "\t:00000001FF",     // a tab is no space
        ";00000001FF",
        ":0G000001FF",       // not a hex digit
        ":00000001",         // checksum field empty
        ":00000001  ",       // trimmed: the same
        ":00000001FE",       // wrong checksum
        ":020000040800F3",
        ":10010000214601360121470136007EFE09D2190141",
        ":0100000",          // the type reads as 00, then no data field
        ":01000000",         // data field missing
        ":0200000411",       // data ends early
        ":0x000001FF",
        ":é0000001FF",
        ":0é000001FF",
        ":00000001Fé",
        ":00000001\xC3\xA9",
        ":-1000001FF",
        // A field is two digits: one lost (the line ends, or a space stands beside it) is no field.
        ":00000001F",
        ":0100000000F",
        ":01000000 4BB",
        ":010000004 BB",
        ":0 000001FF",
        ":0300300002 37A1E",
        // Nothing but white space after the checksum: a second record, a comment.
        ":020000000102FB:020002000304F5",
        ":00000001FF ; note",
        ":00000001FFtrailing text",
        ":00000001FF:é",
        ":00000001FF\x1A!",
        // Address records of another length.
        ":03000004080000F1",
        ":0100000408F3",
        ":00000004FC",
        ":00000005FB",
        ":020000050800F1",
        ":06000003000012340000B1",
    };
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(Decode(U8(line)).valid);
    }
}

TEST(HexRecordDecode, LargestRecordWrapsItsSumQuietly) {
    std::string line = ":FF000000";
    for (int i = 0; i < 255; ++i) line += "FF";
    // 0xFF * 256 = 0xFF00: the low byte is 0, so the checksum is 0.
    line += "00";
    const Decoded d = Decode(U8(line));
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.data, Bytes(255, 0xFF));
}

TEST(HexRecordDecode, TrimsTheCallersLine) {
    std::u8string line = u8"  :00000001FF \t ";
    Bytes data;
    std::int16_t type = 0;
    std::int32_t address = 0;
    Hex_Record_Decode(line, data, type, address);
    EXPECT_EQ(line, u8":00000001FF \t");
}

TEST(HexRecordDecode, RejectedRecordKeepsWhatDecoded) {
    // Everything decodes; only the checksum is wrong.
    std::u8string line = u8":03123402AABBCC00";
    Bytes data{1, 2, 3, 4, 5, 6};
    std::int16_t type = 0;
    std::int32_t address = 0;
    EXPECT_FALSE(Hex_Record_Decode(line, data, type, address));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(address, 0x1234);
    EXPECT_EQ(data, (Bytes{0xAA, 0xBB, 0xCC}));

    // A bad second data byte: the array is sized and filled up to it.
    line = u8":03000000AAZZCC00";
    data = {7};
    EXPECT_FALSE(Hex_Record_Decode(line, data, type, address));
    EXPECT_EQ(data, (Bytes{0xAA, 0, 0}));
}

TEST(HexRecordDecode, NeverWritesTheAddressUpperHalf) {
    std::u8string line = u8":00ABCD0187";
    Bytes data;
    std::int16_t type = 0;
    std::int32_t address = 0x7E000000;
    EXPECT_TRUE(Hex_Record_Decode(line, data, type, address));
    EXPECT_EQ(address, 0x7E00ABCD);
}

TEST(HexPairToByte, Fields) {
    const struct {
        const char* text;
        bool valid;
        std::uint8_t value;
        const char* after;  // strHex as it comes back
    } cases[] = {
        {"00", true, 0x00, "00"},
        {"A5", true, 0xA5, "A5"},
        {"fF", true, 0xFF, "fF"},
        {"7", false, 0x70, "7"},
        {"a", false, 0xA0, "a"},
        {" 7", false, 0x70, "7"},
        {"7 ", false, 0x70, "7"},
        {"  12  ", true, 0x12, "12"},
        {"123", true, 0x12, "12"},
        {"", false, 0x00, ""},
        {"  ", false, 0x00, ""},
        {"G1", false, 0x00, "G1"},
        {"1G", false, 0x10, "1G"},
        {"\t1", false, 0x00, "\t1"},
        {"é1", false, 0x00, "é1"},
        {"1é9", false, 0x10, "1é"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::u8string text = U8(c.text);
        std::uint8_t value = 0x5A;
        EXPECT_EQ(Hex_Pair_To_Byte(text, value), c.valid);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(text, U8(c.after));
    }
}
