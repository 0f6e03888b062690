// Real HEX files from the shared corpus, read in place when it is there:
// the ones whose extended addresses matter, by name, and then every file
// against the reference reading.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "Reference_Model.h"
#include "Reliability_Support.h"

namespace {

using namespace Reliability;

// The build supplies this path as a macro; each test skips itself when it is not a directory.
const std::filesystem::path kCorpus = TARVOSS_CORPUS;

std::optional<std::string> Corpus_File(const std::string& name) {
    return Read_Bytes((kCorpus / name).u8string());
}

struct Corpus_Run {
    Outcome outcome;
    std::optional<std::string> image;
};

// The image is read back after the conversion and while the temporary folder is still in scope, so
// callers get its bytes and need no file name. Each call has a folder of its own, so one file's
// image cannot be taken for another's.
Corpus_Run Convert_Corpus_File(const std::string& name) {
    Temp_Folder folder;
    const auto output = folder.Name(u8"image.bin");
    Corpus_Run run{Convert((kCorpus / name).u8string(), output), std::nullopt};
    run.image = Read_Bytes(output);
    return run;
}

}  // namespace

TEST(Corpus, ExtendedAddressesAsTheRulesSay) {
    if (!std::filesystem::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    const struct {
        const char* file;
        Failure_Kind failure;
        std::uint64_t line;
        std::uint32_t address, record_base, image_base;
        std::size_t image_size;  // on success
    } cases[] = {
        // Two segments, the higher one first: 3 bytes at 0x2000E, then 4 at 0x1000E.
        {"lib-bincopy-issue4-out-of-order.hex", Failure_Kind::segment_mismatch, 4, 0x1000E, 0x10000, 0x20000, 0},
        // 0xFFFC..0xFFFF, then on across the 64 KiB boundary.
        {"lib-gohex-example.hex", Failure_Kind::segment_mismatch, 3, 0x10000, 0x10000, 0, 0},
        // Configuration words far above the program.
        {"pic18-pinguino-bootloader-18f2550.hex", Failure_Kind::segment_mismatch, 164, 0x300000, 0x300000, 0, 0},
        // Everything under one extended address converts relative to it.
        {"arm-stm32f103-hid-bootloader.hex", Failure_Kind::none, 0, 0, 0, 0, 0xCFC},      // type 04 0x0800
        {"avr-optiboot-atmega1280.hex", Failure_Kind::none, 0, 0, 0, 0, 0x10000},         // type 02 0x1000
        {"avr-arduino-stk500v2-mega2560.hex", Failure_Kind::none, 0, 0, 0, 0, 0xFD1E},    // type 02 0x3000
        {"lib-intelhex-ex-good.hex", Failure_Kind::none, 0, 0, 0, 0, 0x4A},               // type 04 0x0000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Corpus_Run run = Convert_Corpus_File(c.file);
        const Conversion_Failure& report = run.outcome.report.failure;
        EXPECT_EQ(Failure_Name(report.kind), std::string(Failure_Name(c.failure))) << Describe(report);
        if (c.failure == Failure_Kind::none) {
            ASSERT_TRUE(run.image.has_value());
            EXPECT_EQ(run.image->size(), c.image_size);
            continue;
        }
        EXPECT_EQ(report.line, c.line);
        EXPECT_EQ(report.address, c.address);
        EXPECT_EQ(report.record_base, c.record_base);
        EXPECT_EQ(report.image_base, c.image_base);
    }
}

TEST(Corpus, EveryFileAgreesWithTheReference) {
    if (!std::filesystem::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    std::map<std::string, int> seen;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        const std::string name = entry.path().filename().string();
        if (name == "MANIFEST.tsv" || !entry.is_regular_file()) continue;
        SCOPED_TRACE(name);
        const auto text = Corpus_File(name);
        ASSERT_TRUE(text.has_value());
        const auto expected = Reference_Model::Model(*text);
        const Corpus_Run run = Convert_Corpus_File(name);
        const Conversion_Failure& report = run.outcome.report.failure;
        EXPECT_EQ(Failure_Name(report.kind), std::string(Failure_Name(expected.failure))) << Describe(report);
        EXPECT_EQ(report.line, expected.line);
        EXPECT_EQ(report.address, expected.address);
        if (expected.failure == Failure_Kind::none) {
            EXPECT_TRUE(run.image == expected.image);
        }
        ++seen[Failure_Name(expected.failure)];
    }
    for (const auto& [what, count] : seen) std::printf("%s: %d\n", what.c_str(), count);
    EXPECT_GT(seen["none"], 10);
    EXPECT_GT(seen["segment_mismatch"], 2);
}

// Every file again through the command line's extended reading: the image
// from the lowest data byte, or the first conflict, as the reference has it.
TEST(Corpus, EveryFileExtendedAgreesWithTheReference) {
    if (!std::filesystem::is_directory(kCorpus)) GTEST_SKIP() << "no corpus at " << kCorpus;
    Conversion_Settings options;
    options.addressing = Image::Addressing::extended;
    int converted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        const std::string name = entry.path().filename().string();
        if (name == "MANIFEST.tsv" || !entry.is_regular_file()) continue;
        SCOPED_TRACE(name);
        const auto expected = Reference_Model::Model_Extended(*Corpus_File(name));
        Temp_Folder folder;
        const auto output = folder.Name(u8"image.bin");
        const auto outcome = Convert((kCorpus / name).u8string(), output, nullptr, options);
        EXPECT_EQ(Failure_Name(outcome.report.failure.kind), std::string(Failure_Name(expected.failure)))
            << Describe(outcome.report.failure);
        EXPECT_EQ(outcome.report.failure.line, expected.line);
        EXPECT_EQ(outcome.report.failure.address, expected.address);
        if (expected.failure != Failure_Kind::none) continue;
        EXPECT_TRUE(Read_Bytes(output) == expected.Image());
        ++converted;
    }
    EXPECT_GT(converted, 25);
}
