// The bindings and the conversion when Plemondra cannot be found.
#include <gtest/gtest.h>

#include <vector>

#include "decode/API_Support.h"
#include "Conversion.h"
#include "Fake_Progress.h"
#include "decode/HEX_Support.h"
#include "Record_Line.h"
#include "Temp_Folder.h"

namespace {

class LibraryMissing : public ::testing::Test {
protected:
    void SetUp() override { API_Support::Testing::Use_Library(u8"Plemondra-absent-library"); }
    void TearDown() override { API_Support::Testing::Use_Library(API_Support::Testing::Default_Library()); }
};

struct Read_Result {
    Record_Verdict verdict;
    bool decoded;  // what Hex_Record_Decode says of the same line
};

Read_Result Read(const char8_t* text) {
    std::u8string line = text;
    std::vector<std::uint8_t> data;
    std::int16_t type = 0;
    std::int32_t address = 0;
    Read_Result result{Hex_Record_Read(line, data, type, address), true};
    line = text;
    result.decoded = Hex_Record_Decode(line, data, type, address);
    return result;
}

}  // namespace

TEST_F(LibraryMissing, RecordsNeedTheLibraryOnceTheirAddressDecodes) {
    const struct {
        const char8_t* line;
        Record_Verdict verdict;
    } cases[] = {
        {u8":00000001FF", Record_Verdict::library_unavailable},
        {u8":0000000000", Record_Verdict::library_unavailable},
        {u8":00000001FE", Record_Verdict::library_unavailable},  // a wrong checksum takes the library to tell
        {u8":000000", Record_Verdict::library_unavailable},      // no type field: the address is placed first
        // Rejected before the address: the library is never asked for.
        {u8"nothing", Record_Verdict::invalid},
        {u8":0G", Record_Verdict::invalid},
        {u8":0000", Record_Verdict::invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.line));
        const Read_Result result = Read(c.line);
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_FALSE(result.decoded);
    }
}

TEST_F(LibraryMissing, ConversionFailsThenRecoversWhenTheLibraryIsFound) {
    Temp_Folder folder;
    const auto in = folder.Write(u8"in.hex", "comment\n" + Record(0, 0, {0x42}) + "\n:00000001FF\n");
    std::u8string out = folder.Name(u8"in.bin");
    Fake_Progress progress;
    Conversion_Failure report;
    EXPECT_FALSE(Tarvoss_Convert(in, out, progress, progress, &report));
    EXPECT_EQ(report.kind, Failure_Kind::library_unavailable);
    EXPECT_EQ(report.line, 2u);
    EXPECT_EQ(progress.calls.back(), "hidden");

    // The slots stayed empty, so the next call looks again.
    API_Support::Testing::Use_Library(API_Support::Testing::Default_Library());
    EXPECT_TRUE(Tarvoss_Convert(in, out, progress, progress, &report)) << Failure_Name(report.kind);
    EXPECT_EQ(Read_File(out), "\x42");
    const Read_Result found = Read(u8":00000001FF");
    EXPECT_EQ(found.verdict, Record_Verdict::valid);
    EXPECT_TRUE(found.decoded);
}
