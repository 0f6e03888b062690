// Whole conversions of arbitrary input files through the command line's
// extended reading, with a size limit of 1 MiB: the bytes and reason of the
// reference's byte-by-byte reading, the limit where the reference's image
// would pass it, and nothing left behind by a failure.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Conversion.h"
#include "Fake_Progress.h"
#include "Reference_Model.h"
#include "Temp_Folder.h"

namespace {

constexpr std::uint64_t kSizeLimit = 1 << 20;

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "extended conversion check failed: %s\n", what);
    std::abort();
}

struct Scratch {
    Temp_Folder folder{true};
    std::u8string input = folder.Name(u8"input.hex");
    std::u8string output = folder.Name(u8"image.bin");
};

Scratch& Files() {
    static Scratch scratch;
    return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Scratch& files = Files();
    Remove_Everything_In(files.folder.Path());
    const std::string text(reinterpret_cast<const char*>(data), size);
    Write_Bytes(files.input, text);

    Conversion_Settings options;
    options.addressing = Image::Addressing::extended;
    options.size_limit = kSizeLimit;
    Quiet_Progress quiet;
    const Conversion_Failure report = Convert_File(files.input, files.output, options, quiet, quiet).failure;
    const bool converted = !report;

    const auto expected = Reference_Model::Model_Extended(text);
    auto failure = expected.failure;
    const auto [start, end] = expected.Stretch(std::nullopt, std::nullopt);
    if (failure == Failure_Kind::none && end - start > kSizeLimit) failure = Failure_Kind::image_too_large;
    if (converted != (failure == Failure_Kind::none)) Fault("success differs from the reference");
    if (report.kind != failure || report.line != expected.line || report.address != expected.address)
        Fault("reason, line or address differs from the reference");
    const bool exists = std::filesystem::exists(std::filesystem::path(files.output));
    if (!converted) {
        if (exists) Fault("a failure left an image");
        return 0;
    }
    if (Read_File(files.output) != expected.Image()) Fault("image bytes differ from the reference");
    return 0;
}
