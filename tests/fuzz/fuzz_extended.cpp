// Whole conversions of arbitrary input files through the command line's
// extended reading, with a size limit of 1 MiB: the bytes and reason of the
// reference's byte-by-byte reading, the limit where the reference's image
// would pass it, and nothing left behind by a failure.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Conversion.h"
#include "Fuzz_Scratch.h"
#include "Reference_Model.h"

namespace {

constexpr std::uint64_t kSizeLimit = 1 << 20;

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "extended conversion check failed: %s\n", what);
    std::abort();
}

Fuzz_Scratch& Files() {
    static Fuzz_Scratch scratch("tarvoss-fuzz-extended");
    return scratch;
}

class Quiet final : public Progress_Indicator, public Event_Pump {
public:
    void Set_Enabled(bool) override {}
    void Set_Visible(bool) override {}
    void Set_Value(float) override {}
    void Let_Pending_Events_Run() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz_Scratch& files = Files();
    for (const auto& entry : std::filesystem::directory_iterator(files.folder)) std::filesystem::remove(entry.path());
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(std::filesystem::path(files.input), std::ios::binary).write(text.data(), static_cast<std::streamsize>(size));

    Convert_Options options;
    options.extended = true;
    options.size_limit = kSizeLimit;
    std::u8string output = files.output;
    Quiet quiet;
    Convert_Report report;
    const bool converted = Tarvoss_Convert(files.input, output, quiet, quiet, &report, options);

    const auto expected = Reference_Model::Model_Extended(text);
    auto failure = expected.failure;
    const auto [start, end] = expected.Stretch(std::nullopt, std::nullopt);
    if (failure == Convert_Failure::none && end - start > kSizeLimit) failure = Convert_Failure::image_too_large;
    if (converted != (failure == Convert_Failure::none)) Fault("success differs from the reference");
    if (report.failure != failure || report.line != expected.line || report.address != expected.address)
        Fault("reason, line or address differs from the reference");
    const bool exists = std::filesystem::exists(std::filesystem::path(files.output));
    if (!converted) {
        if (exists) Fault("a failure left an image");
        return 0;
    }
    std::ifstream in{std::filesystem::path(files.output), std::ios::binary};
    const std::string image(std::istreambuf_iterator<char>(in), {});
    if (image != expected.Image()) Fault("image bytes differ from the reference");
    return 0;
}
