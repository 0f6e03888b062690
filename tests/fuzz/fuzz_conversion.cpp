// Whole conversions of arbitrary input files over an existing image. The
// image never exceeds 65,790 bytes; a success leaves exactly the largest
// address + byte count over the data records placed, and the bytes and
// reason of the reference reading, the rule of one extended address and a
// leading byte order mark included. The earlier image is in its backup
// after a success, and untouched, with nothing beside it, after a failure.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "output/Backup_Name.h"
#include "Conversion.h"
#include "Fake_Progress.h"
#include "Reference_Model.h"
#include "Temp_Folder.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "conversion check failed: %s\n", what);
    std::abort();
}

const std::string kEarlier = "an earlier image";

struct Scratch {
    Temp_Folder folder{true};
    std::u8string input = folder.Name(u8"input.hex");
    std::u8string output = folder.Name(u8"image.bin");
    std::u8string backup;  // the run's first backup name, which every input gets

    Scratch() {
        Backup_Name::Testing::Reset();
        backup = Backup_Name::Make(output, Backup_Name::Next_Fraction());
    }
};

Scratch& Files() {
    static Scratch scratch;
    return scratch;
}

// The indicator shown, driven and hidden, in that order, with a value at least at the start.
bool Driven_In_Order(const Fake_Progress& watcher) {
    using Calls = std::vector<std::string>;
    return watcher.calls == Calls{"enabled", "value", "shown", "value", "disabled", "hidden"} ||
           watcher.calls == Calls{"enabled", "value", "shown", "disabled", "hidden"};
}

// The image's length by the rules alone: the largest end of the data
// records before the first valid end-of-file record.
std::size_t Image_Length(const std::string& text) {
    std::size_t length = 0;
    for (const auto& line : Reference_Model::Split_Lines(text)) {
        const auto record = Reference_Model::Decode(Reference_Model::Without_Spaces_Around(line));
        if (!record) continue;
        if (record->type == 1) break;
        if (record->type == 0) length = std::max(length, record->address + record->data.size());
    }
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Scratch& files = Files();
    // Every input starts from the same state, so a run can be repeated.
    Remove_Everything_In(files.folder.Path());
    Backup_Name::Testing::Reset();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Write_Bytes(files.input, text);
    Write_Bytes(files.output, kEarlier);

    std::u8string strBinFileName = files.output;
    Fake_Progress watcher;
    Conversion_Failure report;
    const bool converted = Tarvoss_Convert(files.input, strBinFileName, watcher, watcher, &report);

    std::error_code error;
    const auto length = std::filesystem::file_size(std::filesystem::path(files.output), error);
    if (error) Fault("nothing under the output's name");
    if (length > Reference_Model::kLargestImage) Fault("image longer than 65,790 bytes");
    // A success moves the earlier image to its backup; a failure leaves it where it was, alone.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(files.folder.Path())) {
        (void)entry;
        ++entries;
    }
    if (converted && Read_File(files.backup) != kEarlier) Fault("the earlier image is not in its backup");
    if (!converted && Read_File(files.output) != kEarlier) Fault("a failure changed the earlier image");
    if (entries != (converted ? 3u : 2u)) Fault("a temporary file or a backup too many is left");

    const auto expected = Reference_Model::Model(text);
    if (converted != (expected.failure == Failure_Kind::none)) Fault("success differs from the reference");
    if (report.kind != expected.failure || report.line != expected.line || report.address != expected.address)
        Fault("reason, line or address differs from the reference");
    if (report.record_base != expected.record_base || report.image_base != expected.image_base)
        Fault("the extended addresses of a segment mismatch differ from the reference");
    if (report.kind == Failure_Kind::no_records && report.count != expected.lines_read)
        Fault("the lines of an input without records differ from the reference");
    if (converted && length != Image_Length(text)) Fault("image length is not the largest record end");
    for (const float value : watcher.values)
        if (!std::isfinite(value) || value < 0) Fault("progress value not a finite percentage");
    if (!Driven_In_Order(watcher)) Fault("indicator not shown, driven and hidden in order");
    if (static_cast<std::size_t>(watcher.pumps) != expected.lines_read) Fault("events not let run once for each line read");
    if (converted && Read_File(files.output) != expected.image) Fault("image bytes differ from the reference");
    return 0;
}
