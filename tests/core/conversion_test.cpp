#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/Backup_Name.h"
#include "Conversion.h"
#include "Fake_Progress.h"
#include "First_Backup.h"
#include "Hex_Fixture.h"
#include "cli/Messages.h"
#include "output/Output_Name.h"
#include "output/Region_Name.h"
#include "Record_Line.h"
#include "Temp_Folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Bytes_At(std::initializer_list<std::pair<unsigned, Bytes>> pieces) {
    std::string image;
    for (const auto& [address, data] : pieces) {
        if (image.size() < address) image.resize(address, '\xFF');
        image.replace(address, data.size(), std::string(data.begin(), data.end()));
    }
    return image;
}

struct Conversion_Run {
    bool converted;
    Conversion_Result report;
    std::string image;
    Fake_Progress progress;
};

// The image one region, or the only one.
Conversion_Run Convert(const Temp_Folder& folder, const std::string& hex, const Conversion_Settings& options = {}) {
    Conversion_Run run;
    const auto in = folder.Write(u8"in.hex", hex);
    const std::u8string out = folder.Name(u8"in.bin");
    Conversion_Settings settings = options;
    if (settings.region_name) settings.region_name = [&out](std::uint64_t start) { return Region_Name_For(out, start); };
    run.report = Convert_File(in, out, settings, run.progress, run.progress);
    run.converted = run.report.Converted();
    run.image = Read_File(settings.region_name ? Region_Name_For(out, 0) : out);
    return run;
}

// One image a region, named as tarvoss-cli names them (the folder's own names filled in by Convert).
Conversion_Settings Split() {
    Conversion_Settings settings;
    settings.region_name = [](std::uint64_t) { return std::u8string(); };
    return settings;
}

const Bytes kA = {0x01, 0x02, 0x03, 0x04};
const Bytes kB = {0xA0, 0xA1};
const std::string kEof = ":00000001FF\n";
const std::string kBom = "\xEF\xBB\xBF";

// The lines, each with its line end.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Extended address records, setting the base to value * 16 (type 02) or value * 65,536 (type 04).
std::string Segment(unsigned value) {
    return Record(0, 2, {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}
std::string Linear(unsigned value) {
    return Record(0, 4, {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

}  // namespace

TEST(Conversion, PlacesRecords) {
    const struct {
        const char* what;
        std::string hex;
        std::string image;
    } cases[] = {
        {"first record at 0x0100", Record(0x100, 0, kA) + "\n" + kEof, Bytes_At({{0x100, kA}})},
        {"gap filled with 0xFF", Record(0, 0, kA) + "\n" + Record(0x10, 0, kB) + "\n" + kEof,
         Bytes_At({{0, kA}, {0x10, kB}})},
        {"adjacent records joined", Record(0, 0, kA) + "\n" + Record(4, 0, kB) + "\n" + kEof,
         Bytes_At({{0, kA}, {4, kB}})},
        {"empty record above the end extends the image",
         Record(0, 0, kA) + "\n" + Record(0x20, 0, {}) + "\n" + kEof, Bytes_At({{0, kA}, {0x20, {}}})},
        {"empty record at the end changes nothing", Record(0, 0, kA) + "\n" + Record(4, 0, {}) + "\n" + kEof,
         Bytes_At({{0, kA}})},
        {"other types pass over",
         Record(0, 3, kA) + "\n" + Record(0, 5, kA) + "\n" + Record(0x40, 0x10, kA) + "\n" + Record(0, 6, {}) + "\n" +
             Record(0, 0, kB) + "\n" + kEof,
         Bytes_At({{0, kB}})},
        {"nothing after the end-of-file record", Record(0, 0, kA) + "\n" + kEof + Record(4, 0, kB) + "\n",
         Bytes_At({{0, kA}})},
        {"no end-of-file record", Record(0, 0, kA) + "\n" + Record(8, 0, kB), Bytes_At({{0, kA}, {8, kB}})},
        {"spaces around records", "   " + Record(0, 0, kA) + "  \n  " + kEof, Bytes_At({{0, kA}})},
        {"lines that are no records pass over", "garbage\n\n; " + Record(0, 0, kB) + "\n" + Record(4, 0, kB) + "\n",
         Bytes_At({{4, kB}})},
        {"CR, CRLF and LF end lines",
         Record(0, 0, kA) + "\r" + Record(4, 0, kB) + "\r\n" + Record(6, 0, kA) + "\n" + kEof,
         Bytes_At({{0, kA}, {4, kB}, {6, kA}})},
        {"only an end-of-file record", kEof, ""},
        {"255 bytes at 0xFFFF", Record(0xFFFF, 0, Bytes(255, 0x5A)) + "\n" + kEof,
         Bytes_At({{0xFFFF, Bytes(255, 0x5A)}})},
        // Records below the end are placed at their own addresses.
        {"out of order", Record(0x10, 0, kB) + "\n" + Record(0, 0, kA) + "\n" + kEof, Bytes_At({{0, kA}, {0x10, kB}})},
        {"out of order over the end",
         Record(0x10, 0, kB) + "\n" + Record(0x0E, 0, {0x33, 0x33, 0xA0, 0xA1, 0x44}) + "\n" + kEof,
         Bytes_At({{0x0E, {0x33, 0x33, 0xA0, 0xA1, 0x44}}})},
        {"identical overlap", Record(0, 0, kA) + "\n" + Record(2, 0, {0x03, 0x04, 0x05}) + "\n" + kEof,
         Bytes_At({{0, kA}, {4, {0x05}}})},
        {"identical duplicate", Record(0, 0, kA) + "\n" + Record(0, 0, kA) + "\n" + kEof, Bytes_At({{0, kA}})},
        {"0xFF data over gap fill", Record(8, 0, kB) + "\n" + Record(0, 0, {0xFF, 0x00}) + "\n" + kEof,
         Bytes_At({{0, {0xFF, 0x00}}, {8, kB}})},
        {"empty record below the end", Record(0, 0, kA) + "\n" + Record(1, 0, {}) + "\n" + kEof, Bytes_At({{0, kA}})},
        // One extended address per image, and the image stands relative to it.
        {"one type 04 base", Linear(0x0800) + "\n" + Record(0, 0, kA) + "\n" + Record(0x10, 0, kB) + "\n" + kEof,
         Bytes_At({{0, kA}, {0x10, kB}})},
        {"one type 02 base", Segment(0x1000) + "\n" + Record(0xFC00, 0, kA) + "\n" + kEof, Bytes_At({{0xFC00, kA}})},
        {"the same base set by either type",
         Lines({Segment(0x1000), Record(0, 0, kA), Linear(0x0001), Record(4, 0, kB)}) + kEof, Bytes_At({{0, kA}, {4, kB}})},
        {"a base left and set again", Lines({Linear(1), Record(0, 0, kA), Linear(0), Linear(1), Record(4, 0, kB)}) + kEof,
         Bytes_At({{0, kA}, {4, kB}})},
        {"another base with no data under it", Lines({Record(0, 0, kA), Linear(1), Linear(0), Record(4, 0, kB)}) + kEof,
         Bytes_At({{0, kA}, {4, kB}})},
        {"types 03 and 05 set nothing",
         Lines({Record(0, 0, kA), Record(0, 3, {0, 1, 0, 0}), Record(0, 5, {0, 1, 0, 0}), Record(4, 0, kB)}) + kEof,
         Bytes_At({{0, kA}, {4, kB}})},
        // A record without bytes neither fixes nor checks the base; it still extends the image.
        {"an empty record under another base first", Lines({Linear(1), Record(0x20, 0, {}), Linear(0), Record(0, 0, kA)}) + kEof,
         Bytes_At({{0, kA}, {0x20, {}}})},
        {"an empty record under another base later", Lines({Record(0, 0, kA), Linear(1), Record(0x20, 0, {})}) + kEof,
         Bytes_At({{0, kA}, {0x20, {}}})},
        {"another base after the end-of-file record", Lines({Record(0, 0, kA)}) + kEof + Lines({Linear(1), Record(4, 0, kB)}),
         Bytes_At({{0, kA}})},
        // A byte order mark opens the first line only.
        {"a byte order mark before the first record", kBom + Record(0, 0, kA) + "\n" + kEof, Bytes_At({{0, kA}})},
        {"a byte order mark, spaces and a record", kBom + "  " + Record(0, 0, kA) + "\n" + kEof, Bytes_At({{0, kA}})},
        {"a byte order mark on a later line is text", Record(0, 0, kA) + "\n" + kBom + Record(4, 0, kB) + "\n" + kEof,
         Bytes_At({{0, kA}})},
        {"a second byte order mark is text", kBom + kBom + Record(0, 0, kA) + "\n" + Record(4, 0, kB) + "\n" + kEof,
         Bytes_At({{4, kB}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder folder;
        const Conversion_Run run = Convert(folder, c.hex);
        EXPECT_TRUE(run.converted) << Describe(run.report.failure);
        EXPECT_EQ(run.image, c.image);
    }
}

// A line meant as a record (a colon first after spaces and tabs) that is
// none fails the conversion at that line in every mode, before anything is
// placed; with such lines skipped it converts as lines that are no records
// do, and the window's image is the same as if the line were not there.
TEST(Conversion, ARecordThatCannotBeReadFailsAtItsLine) {
    const struct {
        const char* what;
        std::string line;
        const char* reason;
    } kinds[] = {
        {"a checksum slip", ":0400100001020304E3", "not a valid record: checksum E3, the record's bytes give E2"},
        {"no hexadecimal digit", ":04001000010G0304E2", "not a valid record: 'G' is not a hexadecimal digit"},
        {"lower-case junk", ":04001000010203z4E2", "not a valid record: 'z' is not a hexadecimal digit"},
        {"a line cut short", ":0400100001020304",
         "not a valid record: it ends after 17 of the 19 characters its length asks for"},
        {"a length past the line", ":1000100001020304E2",
         "not a valid record: it ends after 19 of the 43 characters its length asks for"},
        {"a lone colon", ":", "not a valid record: it ends after 1 of the 11 characters the shortest record has"},
        {"indented with a tab", "\t:0400100001020304E2", "a record indented with a tab"},
        {"spaces, then a tab", "  \t :0400100001020304E2", "a record indented with a tab"},
        {"a slip in an extended address", ":020000040001F8", "not a valid record: checksum F8, the record's bytes give F9"},
        {"an end-of-file record's slip", ":00000001FE", "not a valid record: checksum FE, the record's bytes give FF"},
        {"a multi-byte character", ":04001000\xC3\xA9\x30\x32\x30\x33\x30\x34\x45\x32",
         "not a valid record: '\xC3\xA9' is not a hexadecimal digit"},
        {"a stray byte", ":040010000102\xE9\x30\x34\x45\x32", "not a valid record: the byte 0xE9 is not a hexadecimal digit"},
        // Every field two digits: one lost at the line's end, or a space beside one, even
        // where the lone digit read twice would make the checksum agree.
        {"a digit lost at the end", ":0100000000F",
         "not a valid record: it ends after 12 of the 13 characters its length asks for"},
        {"a space before a digit", ":01000000 4BB", "not a valid record: a space inside the record"},
        {"a space after a digit", ":010000004 BB", "not a valid record: a space inside the record"},
        // Nothing but blanks after the checksum; the column counts the spaces before the record.
        {"two records on one line", ":0400100001020304E2:00000001FF",
         "not a valid record: text after its checksum, from column 20"},
        {"a comment after the record", ":0400100001020304E2\t; note",
         "not a valid record: text after its checksum, from column 21"},
        {"text after spaces before", "   :0400100001020304E2\x1Ax",
         "not a valid record: text after its checksum, from column 24"},
        {"text past the line's kept start", ":0400100001020304E2" + std::string(2000, '\t') + "x",
         "not a valid record: text after its checksum, from column 2020"},
        // Address records hold their address and nothing else.
        {"a linear base of three bytes", ":03000004080000F1", "not a valid record: a type 04 record holds 2 data bytes, not 3"},
        {"a segment base of one byte", ":0100000210ED", "not a valid record: a type 02 record holds 2 data bytes, not 1"},
        {"a start address of two bytes", ":020000050800F1", "not a valid record: a type 05 record holds 4 data bytes, not 2"},
        {"a start address of none", ":00000003FD", "not a valid record: a type 03 record holds 4 data bytes, not 0"},
    };
    Conversion_Settings bit16, extended;
    const Conversion_Settings split = Split();
    extended.addressing = Image::Addressing::extended;
    const struct {
        const char* name;
        Conversion_Settings options;
    } modes[] = {{"16-bit", bit16}, {"-x", extended}, {"--split", split}};

    for (const auto& kind : kinds) {
        for (const auto& mode : modes) {
            SCOPED_TRACE(std::string(kind.what) + ", " + mode.name);
            const std::string hex = Lines({Record(0x10, 0, kA), "; a comment", kind.line, Record(0x20, 0, kB)}) + kEof;
            Temp_Folder folder;
            folder.Write(u8"in.bin", "earlier image");
            folder.Write(Region_Name_For(u8"in.bin", 0x10), "earlier region");
            folder.Write(u8"in.hex", hex);
            const auto before = Snapshot(folder.Path());
            const Conversion_Run failed = Convert(folder, hex, mode.options);
            EXPECT_FALSE(failed.converted);
            EXPECT_EQ(failed.report.failure.kind, Failure_Kind::invalid_record);
            EXPECT_EQ(failed.report.failure.line, 3u);
            EXPECT_EQ(Describe(failed.report.failure), std::string("line 3: ") + kind.reason);
            EXPECT_EQ(Snapshot(folder.Path()), before);

            Conversion_Settings skipping = mode.options;
            skipping.invalid_records = true ? Invalid_Records::skip : Invalid_Records::fail;
            const Conversion_Run skipped = Convert(folder, hex, skipping);
            EXPECT_TRUE(skipped.converted) << Describe(skipped.report.failure);
            EXPECT_EQ(skipped.report.lines.invalid_lines, 2u);
            EXPECT_EQ(skipped.report.lines.first_invalid_lines, (std::vector<std::uint64_t>{2, 3}));
            EXPECT_EQ(skipped.report.lines.bad_records, 1u);
            const auto without = Convert(folder, Lines({Record(0x10, 0, kA), Record(0x20, 0, kB)}) + kEof, mode.options);
            EXPECT_EQ(skipped.image, without.image);
        }
    }

    // After the end-of-file record nothing is read.
    Temp_Folder folder;
    EXPECT_TRUE(Convert(folder, Record(0, 0, kA) + "\n" + kEof + ":0400000001020304F3\n").converted);
    // Neither lines that only hold a colon further on nor other text are meant as records.
    EXPECT_TRUE(Convert(folder, Lines({"x:00", Record(0, 0, kA), "", "  "}) + kEof).converted);
}

// A start or an end that leaves out every data byte makes no image.
TEST(Conversion, ASpanWithoutDataFails) {
    Conversion_Settings above, extended_below;
    above.start = 0x08000000;
    extended_below.addressing = Image::Addressing::extended;
    extended_below.start = 0;
    extended_below.end = 0x100;
    Temp_Folder folder;
    folder.Write(u8"in.bin", "earlier image");
    const auto hex = Lines({Record(0x100, 0, Bytes(0x10, 7)), Record(0x1000, 0, {1})}) + kEof;
    folder.Write(u8"in.hex", hex);
    const auto before = Snapshot(folder.Path());
    const Conversion_Run run16 = Convert(folder, hex, above);
    EXPECT_EQ(run16.report.failure.kind, Failure_Kind::nothing_in_span);
    EXPECT_EQ(Describe(run16.report.failure), "--start/--end leave out all 17 data bytes (the data lie at 0x0100\u20130x1000)");
    EXPECT_EQ(Snapshot(folder.Path()), before);
    const Conversion_Run run32 = Convert(folder, Linear(0x0800) + "\n" + hex, extended_below);
    EXPECT_EQ(Describe(run32.report.failure, {.extended = true}),
              "--start/--end leave out all 17 data bytes (the data lie at 0x08000100\u20130x08001000)");
    // Some data inside is enough; no data at all is an empty image, as ever.
    extended_below.start = 0x08000000;
    extended_below.end = 0x08000101;
    EXPECT_TRUE(Convert(folder, Linear(0x0800) + "\n" + hex, extended_below).converted);
    EXPECT_TRUE(Convert(folder, kEof, above).converted);

    // Exclusions that leave out every data byte, in one span or several, fail alike.
    folder.Write(u8"in.hex", Linear(0x0800) + "\n" + hex);
    const auto as_left = Snapshot(folder.Path());
    for (const auto& spans : {std::vector<Image_Span>{{0x08000000, 0x08002000}},
                              std::vector<Image_Span>{{0x08000100, 0x08000110}, {0x08001000, 0x08001001}}}) {
        Conversion_Settings excluding;
        excluding.addressing = Image::Addressing::extended;
        excluding.exclude = spans;
        const Conversion_Run run = Convert(folder, Linear(0x0800) + "\n" + hex, excluding);
        EXPECT_EQ(run.report.failure.kind, Failure_Kind::all_excluded);
        EXPECT_EQ(Describe(run.report.failure, {.extended = true}),
                  "--exclude leaves out all 17 data bytes (the data lie at 0x08000100\u20130x08001000)");
        EXPECT_EQ(Snapshot(folder.Path()), as_left);
    }
    Conversion_Settings leaving_one;
    leaving_one.addressing = Image::Addressing::extended;
    leaving_one.exclude = {{0x08000100, 0x08000110}};
    EXPECT_TRUE(Convert(folder, Linear(0x0800) + "\n" + hex, leaving_one).converted);
}

// A run of data of 64 KiB or more goes to the file in one write, past the
// writer's buffer; what follows it (fill, more data, the fill up to the
// end) must still reach the file.
TEST(Conversion, ImagesOf64KiBAndMoreWrittenWhole) {
    const Bytes whole = Hex_Fixture::Image_Bytes();
    std::string hex = Hex_Fixture::Image_Records(whole);
    std::string expected(whole.begin(), whole.end());
    hex += Linear(1) + "\n" + Record(0x10, 0, kB) + "\n" + kEof;
    expected += std::string(0x10, '\xFF') + "\xA0\xA1";
    Conversion_Settings options;
    options.addressing = Image::Addressing::extended;
    for (const std::uint64_t end : {0x10012ull, 0x10100ull, 0x30000ull}) {
        SCOPED_TRACE("up to " + std::to_string(end));
        options.end = end;
        Temp_Folder folder;
        const Conversion_Run run = Convert(folder, hex, options);
        EXPECT_TRUE(run.converted) << Describe(run.report.failure);
        EXPECT_EQ(run.image.size(), end);
        EXPECT_TRUE(run.image == expected + std::string(static_cast<std::size_t>(end) - expected.size(), '\xFF'));
    }

    // A 64 KiB run after fill still in the buffer: the fill goes first.
    const auto run_bytes = Hex_Fixture::Linear_Image(0x10000);
    const std::string after_fill = Record(0, 0, kB) + "\n" + Hex_Fixture::Linear_Input(0x10010, 0x10000);
    options.end.reset();
    Temp_Folder folder;
    const Conversion_Run run = Convert(folder, after_fill, options);
    EXPECT_TRUE(run.converted) << Describe(run.report.failure);
    EXPECT_TRUE(run.image == "\xA0\xA1" + std::string(0x10010 - 2, '\xFF') + std::string(run_bytes.begin(), run_bytes.end()));
}

TEST(Conversion, ConflictingDataFailsAtItsLine) {
    Temp_Folder folder;
    const Conversion_Run run = Convert(folder, Record(0, 0, kA) + "\n" + "\n" + Record(2, 0, {0x03, 0x99, 0x77}) + "\n" + kEof);
    EXPECT_FALSE(run.converted);
    EXPECT_EQ(run.report.failure.kind, Failure_Kind::conflicting_data);
    EXPECT_EQ(run.report.failure.line, 3u);
    EXPECT_EQ(run.report.failure.address, 3u);
    EXPECT_EQ(Describe(run.report.failure), "line 3: conflicting data at 0x0003");
    // No image at all, not the part before the conflict.
    EXPECT_FALSE(Exists(folder.Name(u8"in.bin")));
    EXPECT_EQ(Snapshot(folder.Path()).size(), 1u);
}

// A record written again over bytes written before: the same bytes are
// fine, one byte changed anywhere is a conflict at it, in records of every
// length around the 16- and 32-byte steps and in both addressings.
TEST(Conversion, RecordsWrittenAgainAgreeOrConflictAtTheirByte) {
    for (const bool extended : {false, true}) {
        for (const std::size_t size : {1u, 15u, 16u, 17u, 24u, 31u, 32u, 33u, 64u}) {
            std::vector<std::uint8_t> data(size);
            for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(0x11 * (i + 1));
            Conversion_Settings options;
            if (extended) options.addressing = Image::Addressing::extended;
            // Written before as one record, and as the two halves of the place.
            const std::string once = Record(0x40, 0, data) + "\n";
            const std::string halves = Record(0x40, 0, {data.begin(), data.begin() + static_cast<long>(size / 2)}) + "\n" +
                                       Record(0x40 + static_cast<unsigned>(size / 2), 0,
                                              {data.begin() + static_cast<long>(size / 2), data.end()}) + "\n";
            for (const std::string& before : {once, halves}) {
                SCOPED_TRACE((extended ? "-x, " : "") + std::to_string(size) + " bytes");
                Temp_Folder folder;
                const Conversion_Run same = Convert(folder, before + Record(0x40, 0, data) + "\n" + kEof, options);
                EXPECT_TRUE(same.converted) << Describe(same.report.failure);
                for (std::size_t changed = 0; changed < size; ++changed) {
                    auto other = data;
                    other[changed] ^= 0x80;
                    Temp_Folder each;
                    const Conversion_Run run = Convert(each, before + Record(0x40, 0, other) + "\n" + kEof, options);
                    EXPECT_FALSE(run.converted) << "byte " << changed;
                    EXPECT_EQ(run.report.failure.kind, Failure_Kind::conflicting_data);
                    EXPECT_EQ(run.report.failure.address, 0x40 + changed);
                }
            }
        }
    }
}

// Bytes equal to the fill where nothing was written yet are still written
// by the record that brings them: a later record disagreeing there conflicts.
TEST(Conversion, FillValuedBytesOverAGapAreWritten) {
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "-x" : "16-bit");
        Conversion_Settings options;
        if (extended) options.addressing = Image::Addressing::extended;
        std::vector<std::uint8_t> data(16, 0xFF);
        data[0] = 0x01;
        // The first byte written, then a later record, then the 16 over a gap of fill, then one over it.
        const std::string hex = Record(0x40, 0, {0x01}) + "\n" + Record(0x80, 0, {0x02}) + "\n" +
                                Record(0x40, 0, data) + "\n" + Record(0x48, 0, {0x00}) + "\n" + kEof;
        Temp_Folder folder;
        const Conversion_Run run = Convert(folder, hex, options);
        EXPECT_FALSE(run.converted);
        EXPECT_EQ(run.report.failure.kind, Failure_Kind::conflicting_data);
        EXPECT_EQ(run.report.failure.address, 0x48u);
    }
}

TEST(Conversion, FailuresBeforeAnythingIsWritten) {
    Temp_Folder folder;
    Fake_Progress progress;
    Conversion_Failure failure;

    std::u8string out = folder.Name(u8"missing.bin");
    EXPECT_FALSE(Tarvoss_Convert(folder.Name(u8"missing.hex"), out, progress, progress, &failure));
    EXPECT_EQ(failure.kind, Failure_Kind::input_unreadable);
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"enabled", "value", "shown", "disabled", "hidden"}));

    // One file under two names, or the same name twice.
    const auto in = folder.Write(u8"x.bin", Record(0, 0, kA) + "\n" + kEof);
    for (std::u8string name : {in, folder.Name(u8"./x.bin")}) {
        EXPECT_FALSE(Tarvoss_Convert(in, name, progress, progress, &failure));
        EXPECT_EQ(failure.kind, Failure_Kind::same_file);
        EXPECT_EQ(Read_File(in), Record(0, 0, kA) + "\n" + kEof);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(Conversion, EmptyInputFailsLeavingTheEarlierImage) {
    Temp_Folder folder;
    Backup_Name::Testing::Reset();
    const auto in = folder.Write(u8"in.hex", "");
    const auto old = folder.Write(u8"in.bin", "old image");
    const auto before = Snapshot(folder.Path());
    std::u8string out = old;
    Fake_Progress progress;
    Conversion_Failure failure;
    EXPECT_FALSE(Tarvoss_Convert(in, out, progress, progress, &failure));
    EXPECT_EQ(failure.kind, Failure_Kind::empty_input);
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

// Both names are used exactly as given: spaces are part of a name.
TEST(Conversion, UsesBothNamesAsGiven) {
    Temp_Folder folder;
    const auto in = folder.Write(u8" in.hex ", Record(0, 0, kA) + "\n" + kEof);
    std::u8string out = folder.Name(u8" out.bin ");
    const std::u8string given = out;
    Fake_Progress progress;
    EXPECT_TRUE(Tarvoss_Convert(in, out, progress, progress));
    EXPECT_EQ(out, given);
    EXPECT_EQ(Read_File(folder.Name(u8" out.bin ")), Bytes_At({{0, kA}}));
    EXPECT_FALSE(Exists(folder.Name(u8"out.bin")));

    std::u8string again = folder.Name(u8"again.bin");
    EXPECT_FALSE(Tarvoss_Convert(folder.Name(u8"in.hex"), again, progress, progress));
}

TEST(Conversion, ProgressFollowsTheCountedCharacters) {
    const struct {
        const char* what;
        std::string hex;
        float last;  // characters counted * 100 / file length
    } cases[] = {
        // The last line of an input without an end-of-file record counts twice.
        {"one line, no line end", Record(0, 0, kA), 200.0f},
        {"end-of-file record and a line end", kEof, 11.0f * 100 / 12},
        {"end-of-file record counted once", Record(0, 0, kA) + "\r\n" + kEof + "ignored\n",
         (19.0f + 11) * 100 / (21 + 12 + 8)},
        {"trimmed spaces do not count", "  " + kEof, 11.0f * 100 / 14},
        {"lines without records count", "xyz\n" + kEof, 14.0f * 100 / 16},
        {"a byte order mark counts in the length only", kBom + kEof, 11.0f * 100 / 15},
        {"a byte order mark on a later line is a character", Record(0, 0, kA) + "\n" + kBom + "x\n" + kEof,
         (19.0f + 2 + 11) * 100 / (20 + 5 + 12)},
        // The reader takes 64 KiB at a time: a character cut in two by that counts once.
        {"a character across two reads", std::string(65535, 'x') + "\xC3\xA9\n" + kEof,
         (65536.0f + 11) * 100 / (65535 + 3 + 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder folder;
        const Conversion_Run run = Convert(folder, c.hex);
        EXPECT_TRUE(run.converted);
        ASSERT_FALSE(run.progress.values.empty());
        EXPECT_EQ(run.progress.values.front(), 0.0f);
        EXPECT_FLOAT_EQ(run.progress.values.back(), c.last);
        EXPECT_EQ(run.progress.calls,
                  (std::vector<std::string>{"enabled", "value", "shown", "value", "disabled", "hidden"}));
    }
}

TEST(Conversion, LetsEventsRunOncePerLine) {
    Temp_Folder folder;
    const Conversion_Run run = Convert(folder, "a\r\nb\n\n" + Record(0, 0, kA) + "\r" + kEof + "after\n");
    EXPECT_TRUE(run.converted);
    EXPECT_EQ(run.progress.pumps, 5);
    // The start value, one per line before the end-of-file record, the final one.
    EXPECT_EQ(run.progress.values.size(), 1u + 4u + 1u);
}

TEST(Conversion, LongInputsDoNotOverflowTheProgress) {
    // Past 21,474,836 counted characters a 32-bit percentage would overflow.
    Temp_Folder folder;
    const std::string line(999, 'x');
    std::string hex;
    hex.reserve(22'100'000);
    while (hex.size() < 22'000'000) hex += line + "\n";
    hex += Record(0, 0, kA);
    const Conversion_Run run = Convert(folder, hex);
    EXPECT_TRUE(run.converted) << Describe(run.report.failure);
    EXPECT_EQ(run.image, Bytes_At({{0, kA}}));
    EXPECT_GT(run.progress.values.back(), 99.0f);
}

TEST(Conversion, LongLinesStillDecode) {
    // A record followed by a very long tail of blanks, and one after very many spaces.
    Temp_Folder folder;
    const Conversion_Run run = Convert(folder, Record(0, 0, kA) + std::string(200'000, '\t') + "\n" + std::string(200'000, ' ') +
                                        Record(4, 0, kB) + std::string(100'000, ' ') + "\n" + kEof);
    EXPECT_TRUE(run.converted);
    EXPECT_EQ(run.image, Bytes_At({{0, kA}, {4, kB}}));
    EXPECT_FLOAT_EQ(run.progress.values.back(),
                    static_cast<float>((19.0 + 200'000 + 15 + 11) * 100 /
                                       (19 + 200'000 + 1 + 200'000 + 15 + 100'000 + 1 + 12)));
}

// What a 16-bit image cannot hold, and what is no Intel HEX file at all.
TEST(Conversion, InputsTheImageCannotHoldFail) {
    using F = Failure_Kind;
    const struct {
        const char* what;
        std::string hex;
        Conversion_Failure expected;
    } cases[] = {
        // Data under a second extended address: its line, its 32-bit address, both bases.
        {"a second linear base", Lines({Record(0xE, 0, kA), Linear(1), Record(0xE, 0, kB)}),
         {.kind = F::segment_mismatch, .line = 3, .address = 0x1000E, .record_base = 0x10000, .image_base = 0}},
        {"a higher segment first", Lines({Linear(2), Record(0xE, 0, kA), Linear(1), Record(0xE, 0, kB)}),
         {.kind = F::segment_mismatch, .line = 4, .address = 0x1000E, .record_base = 0x10000, .image_base = 0x20000}},
        {"a segment base", Lines({Record(0, 0, kA), Segment(0x1234), Record(0x10, 0, kB)}),
         {.kind = F::segment_mismatch, .line = 3, .address = 0x12350, .record_base = 0x12340, .image_base = 0}},
        {"back to the base of 0", Lines({Linear(0x0800), Record(0, 0, kA), Linear(0), Record(0, 0, kA)}),
         {.kind = F::segment_mismatch, .line = 4, .address = 0, .record_base = 0, .image_base = 0x08000000}},
        // 0xFFFF0000 + 0xFFFF: the highest 32-bit address, not wrapped.
        {"the top of the 32-bit space", Lines({Record(0, 0, kA), Linear(0xFFFF), Record(0xFFFF, 0, {1})}),
         {.kind = F::segment_mismatch, .line = 3, .address = 0xFFFFFFFF, .record_base = 0xFFFF0000, .image_base = 0}},
        // Not a single valid record: the lines read, and no line of its own.
        {"text", "hello\n", {.kind = F::no_records, .count = 1}},
        {"blank lines", "\n\r\n  \n", {.kind = F::no_records, .count = 3}},
        {"S-records", "S00F000068656C6C6F202020202000003C\nS9030000FC\n", {.kind = F::no_records, .count = 2}},
        {"binary bytes", std::string("\x7F" "ELF\x01\x01\x00\x00\xFF\xFE", 10), {.kind = F::no_records, .count = 1}},
        {"a byte order mark alone", kBom, {.kind = F::no_records, .count = 0}},
        {"a byte order mark and a line end", kBom + "\r\n", {.kind = F::no_records, .count = 1}},
        // The empty input keeps its own reason.
        {"no bytes", "", {.kind = F::empty_input}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder folder;
        const Conversion_Run run = Convert(folder, c.hex);
        EXPECT_FALSE(run.converted);
        const Conversion_Failure& failure = run.report.failure;
        EXPECT_STREQ(Failure_Name(failure.kind), Failure_Name(c.expected.kind));
        EXPECT_EQ(failure.line, c.expected.line);
        EXPECT_EQ(failure.address, c.expected.address);
        EXPECT_EQ(failure.record_base, c.expected.record_base);
        EXPECT_EQ(failure.image_base, c.expected.image_base);
        EXPECT_EQ(failure.count, c.expected.count);
        EXPECT_EQ(run.progress.calls.back(), "hidden");
    }

    Temp_Folder folder;
    EXPECT_EQ(Describe(Convert(folder, Lines({Linear(2), Record(0xE, 0, kA), Linear(1), Record(0xE, 0, kB)})).report.failure),
              "line 4: data at 0x0001000E lies under extended address 0x00010000, the image's under 0x00020000");
    EXPECT_EQ(Describe(Convert(folder, "hello\n").report.failure), "not an Intel HEX file: no valid record in 1 line");
    EXPECT_EQ(Describe(Convert(folder, "a\nb\n").report.failure), "not an Intel HEX file: no valid record in 2 lines");

    // One valid record of any type is enough.
    EXPECT_TRUE(Convert(folder, Linear(0x0800) + "\n").converted);
    EXPECT_TRUE(Convert(folder, "garbage\n" + Record(0x10, 0, {})).converted);
}
