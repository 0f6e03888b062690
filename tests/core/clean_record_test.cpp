// The clean-record decoder on every path this machine runs (the wider ones
// fall back when the processor lacks them, so the narrower are always
// covered): it takes exactly the lines of the clean shape, at every record
// length and with the fault in every lane, and reads them as the
// field-by-field reader does.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "decode/Clean_Record.h"
#include "decode/HEX_Support.h"
#include "decode/Srec_Record.h"

namespace {

using Clean_Record::Path;
constexpr Path kPaths[] = {Path::portable, Path::vector, Path::wide};

// A record line with a right checksum unless told otherwise, in either case of digit.
std::string Record(const std::vector<std::uint8_t>& data, std::uint16_t address, std::uint8_t type, bool lower,
                   int checksum_off = 0) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                                    static_cast<std::uint8_t>(address), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (const auto b : bytes) sum += b;
    bytes.push_back(static_cast<std::uint8_t>(0x100 - static_cast<int>(sum & 0xFF) + checksum_off));
    std::string line = ":";
    const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
    for (const auto b : bytes) line += {digits[b >> 4], digits[b & 0xF]};
    return line;
}

struct Window {
    std::vector<char8_t> bytes;
    std::size_t size;
    explicit Window(const std::string& text) : bytes(text.begin(), text.end()), size(text.size()) {
        bytes.resize(size + Clean_Record::kReadAhead, u8'0');  // digits to read ahead into
    }
    std::u8string_view View() const { return {bytes.data(), size}; }
};

// The decoder's size on every path (the same on all), and its reading
// checked against the field-by-field reader's.
std::size_t Decoded(const std::string& text) {
    const Window window(text);
    std::size_t first = 0;
    for (const Path path : kPaths) {
        SCOPED_TRACE(static_cast<int>(path));
        std::array<std::uint8_t, Clean_Record::kBufferSize> buffer{};
        Clean_Record::Fields fields;
        const std::size_t size = Clean_Record::Decode(window.View(), buffer.data(), fields, path);
        if (path == kPaths[0]) first = size;
        EXPECT_EQ(size, first);
        if (size == 0) continue;
        std::vector<std::uint8_t> data;
        std::int16_t type = -1, clean_type = -1;
        std::int32_t address = 0, clean_address = 0;
        const auto verdict = Hex_Record_Read(window.View().substr(0, size), data, type, address);
        EXPECT_EQ(Hex_Record_Verdict(fields, clean_type, clean_address), verdict);
        EXPECT_EQ(clean_type, type);
        EXPECT_EQ(clean_address, address);
        EXPECT_EQ(std::vector<std::uint8_t>(fields.data, fields.data + fields.count), data);
    }
    return first;
}

}  // namespace

TEST(Clean_Record, TakesOnlyTheCleanShape) {
    const std::string r = Record({0x21, 0x46, 0x01, 0x36}, 0x0100, 0, false);  // 19 characters
    const struct {
        const char* what;
        std::string text;
        std::size_t size;
    } cases[] = {
        {"LF", r + "\n:00", 19},
        {"CR LF", r + "\r\n", 19},
        {"CR", r + "\r", 19},
        {"lower case", Record({0xAB, 0xCD}, 0xBEEF, 0, true) + "\n", 15},
        {"no data", ":00000001FF\n", 11},
        {"a wrong checksum is still clean: the verdict says no", Record({1, 2}, 0, 0, false, 1) + "\n", 15},
        {"the line end past the window", r, 0},
        {"a trailing space", r + " \n", 0},
        {"a leading space", " " + r + "\n", 0},
        {"longer than the count says", r + "00\n", 0},
        {"shorter than the count says", r.substr(0, 17) + "\n", 0},
        {"a tab inside", r.substr(0, 9) + "\t" + r.substr(10) + "\n", 0},
        {"the shortest window", ":00000001FF", 0},
        {"no colon", r.substr(1) + "\n", 0},
        {"a UTF-8 byte", r.substr(0, 11) + "\xC3\xA9" + r.substr(13) + "\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decoded(c.text), c.size);
    }
}

// Every byte count, so every tail of a 16-byte step; in each, a character
// that is no digit at every place of the line is seen.
TEST(Clean_Record, EveryLengthAndEveryLane) {
    std::mt19937 random(8051);
    for (unsigned count = 0; count <= 255; ++count) {
        SCOPED_TRACE(count);
        std::vector<std::uint8_t> data(count);
        for (auto& b : data) b = static_cast<std::uint8_t>(random());
        const std::string line = Record(data, static_cast<std::uint16_t>(random()), static_cast<std::uint8_t>(count % 6), count % 2 == 1);
        ASSERT_EQ(Decoded(line + "\r\n"), line.size());
        for (std::size_t at = 1; at < line.size(); ++at) {
            for (const char bad : {'G', 'g', '/', ':', '@', '`', ' ', '\x80'}) {
                std::string broken = line + "\n";
                broken[at] = bad;
                ASSERT_EQ(Decoded(broken), 0u) << "at " << at << " '" << bad << "'";
            }
        }
    }
}

// S-records on the same steps: every count an S1, S2 or S3 can have, on
// every path, read as the field reader reads them, and none taken with a
// character that is no digit in any place.
TEST(Clean_Record, SrecordsOfEveryLengthAndLane) {
    std::mt19937 random(68000);
    for (unsigned type = 1; type <= 3; ++type)
        for (unsigned count = type + 2; count <= 255; ++count) {
            SCOPED_TRACE(std::to_string(type) + " " + std::to_string(count));
            std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(count)};
            unsigned sum = count;
            for (unsigned i = 0; i + 1 < count; ++i) {
                bytes.push_back(static_cast<std::uint8_t>(random()));
                sum += bytes.back();
            }
            bytes.push_back(static_cast<std::uint8_t>(~sum));
            std::string line = "S" + std::to_string(type);
            const char* digits = count % 2 ? "0123456789abcdef" : "0123456789ABCDEF";
            for (const auto b : bytes) line += {digits[b >> 4], digits[b & 0xF]};
            std::uint8_t data[kSrecDataSize];
            Srec_Record record;
            ASSERT_EQ(Srec_Read(std::u8string_view(reinterpret_cast<const char8_t*>(line.data()), line.size()), data, record).kind,
                      Record_Fault::Kind::none);
            for (const Path path : kPaths) {
                SCOPED_TRACE(static_cast<int>(path));
                const Window window(line + "\r\n");
                std::array<std::uint8_t, Clean_Record::kBufferSize> buffer{};
                unsigned clean_sum = 0;
                ASSERT_EQ(Clean_Record::Srec_Decoder_For(path)(window.View(), buffer.data(), clean_sum), line.size());
                EXPECT_EQ(clean_sum & 0xFF, 0xFFu);
                EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + count + 1), bytes);
                EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin() + 2 + type, buffer.begin() + count),
                          std::vector<std::uint8_t>(record.data.begin(), record.data.end()));
                for (std::size_t at = 2; at < line.size(); at += 7) {
                    std::string broken = line + "\n";
                    broken[at] = "Gg/: \x80"[at % 6];
                    const Window bad(broken);
                    ASSERT_EQ(Clean_Record::Srec_Decoder_For(path)(bad.View(), buffer.data(), clean_sum), 0u) << "at " << at;
                }
            }
        }
}
