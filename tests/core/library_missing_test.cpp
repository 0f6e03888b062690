// The bindings and the conversion when Plemondra cannot be found.
#include <gtest/gtest.h>

#include <vector>

#include "API_Support.h"
#include "Conversion.h"
#include "Fake_Progress.h"
#include "HEX_Support.h"
#include "Record_Line.h"
#include "Temp_Folder.h"

namespace {

class LibraryMissing : public ::testing::Test {
protected:
    void SetUp() override { API_Support::Testing::Use_Library(u8"Plemondra-absent-library"); }
    void TearDown() override { API_Support::Testing::Use_Library(API_Support::Testing::Default_Library()); }
};

bool Decode(const char8_t* text) {
    std::u8string line = text;
    std::vector<std::uint8_t> data;
    std::int16_t type = 0;
    std::int32_t address = 0;
    return Hex_Record_Decode(line, data, type, address);
}

}  // namespace

TEST_F(LibraryMissing, EveryRecordIsRejectedQuietly) {
    const auto before = API_Support::Binding_Failures();
    EXPECT_FALSE(Decode(u8":00000001FF"));
    EXPECT_FALSE(Decode(u8":0000000000"));
    EXPECT_GT(API_Support::Binding_Failures(), before);

    // Lines rejected before the address never reach a binding.
    const auto after = API_Support::Binding_Failures();
    EXPECT_FALSE(Decode(u8"nothing"));
    EXPECT_FALSE(Decode(u8":0G"));
    EXPECT_EQ(API_Support::Binding_Failures(), after);
}

TEST_F(LibraryMissing, ConversionFailsThenRecoversWhenTheLibraryIsFound) {
    Temp_Folder folder;
    const auto in = folder.Write(u8"in.hex", "comment\n" + Record(0, 0, {0x42}) + "\n:00000001FF\n");
    std::u8string out = folder.Name(u8"in.bin");
    Fake_Progress progress;
    Convert_Report report;
    EXPECT_FALSE(Tarvoss_Convert(in, out, progress, progress, &report));
    EXPECT_EQ(report.failure, Convert_Failure::library_unavailable);
    EXPECT_EQ(report.line, 2u);
    EXPECT_EQ(progress.calls.back(), "hidden");

    // The slots stayed empty, so the next call looks again.
    API_Support::Testing::Use_Library(API_Support::Testing::Default_Library());
    EXPECT_TRUE(Tarvoss_Convert(in, out, progress, progress, &report)) << Describe(report);
    EXPECT_EQ(Read_File(out), "\x42");
    EXPECT_TRUE(Decode(u8":00000001FF"));
}
