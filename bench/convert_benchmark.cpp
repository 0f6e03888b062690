// Whole conversions, file to file, through a counting indicator and an event
// hook that does nothing: what the core costs without a window.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "Conversion.h"
#include "Hex_Fixture.h"

namespace {

class Counting_Indicator final : public Progress_Indicator {
public:
    void Set_Enabled(bool) override {}
    void Set_Value(float value) override {
        ++values;
        last = value;
    }
    void Set_Visible(bool) override {}

    std::int64_t values = 0;
    float last = 0;
};

class No_Events final : public Event_Pump {
public:
    void Let_Pending_Events_Run() override {}
};

// A folder of its own under the temporary directory, removed at the end.
class Scratch_Folder {
public:
    Scratch_Folder() {
        path_ = std::filesystem::temp_directory_path() /
                ("tarvoss-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~Scratch_Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

bool Write_File(const std::filesystem::path& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

void BM_Convert(benchmark::State& state, Hex_Fixture::Kind kind) {
    Scratch_Folder folder;
    const std::string text = Hex_Fixture::Input(kind, static_cast<std::size_t>(state.range(0)));
    const auto input = folder.Path() / "input.hex";
    const auto output = folder.Path() / "input.bin";
    if (!Write_File(input, text)) {
        state.SkipWithError("cannot write the input");
        return;
    }
    const std::u8string input_name = input.u8string();

    Counting_Indicator indicator;
    No_Events events;
    for (auto _ : state) {
        // An existing image would be moved aside each time: start from none.
        state.PauseTiming();
        std::filesystem::remove(output);
        std::u8string output_name = output.u8string();
        state.ResumeTiming();
        Convert_Report report;
        if (!Tarvoss_Convert(input_name, output_name, indicator, events, &report)) {
            state.SkipWithError(Describe(report).c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["input_bytes"] = static_cast<double>(text.size());
    state.counters["values_per_run"] =
        static_cast<double>(indicator.values) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

}  // namespace

BENCHMARK_CAPTURE(BM_Convert, image, Hex_Fixture::Kind::image)
    ->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, padded, Hex_Fixture::Kind::padded)
    ->Arg(1'000'000)->Arg(20'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, repeated, Hex_Fixture::Kind::repeated)
    ->Arg(1'000'000)->Arg(20'000'000)->Unit(benchmark::kMillisecond);
