// Whole conversions, file to file, through the quiet stand-in indicator and
// event hook: what the core costs without a window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Conversion.h"
#include "Fake_Progress.h"
#include "Hex_Fixture.h"
#include "Temp_Folder.h"

namespace {

// The benchmark's argument is the input size handed to Input. The HEX file is written once, before
// the loop, so the timed part is the conversion alone.
void BM_Convert(benchmark::State& state, Hex_Fixture::Kind kind) {
    Temp_Folder folder;
    const std::string text = Hex_Fixture::Input(kind, static_cast<std::size_t>(state.range(0)));
    const auto input = folder.Path() / "input.hex";
    const auto output = folder.Path() / "input.bin";
    Write_Bytes(input.u8string(), text);
    const std::u8string input_name = input.u8string();

    // One object plays both roles; the second reference only names its use as the event hook.
    Quiet_Progress indicator;
    Quiet_Progress& events = indicator;
    for (auto _ : state) {
        // An existing image would be moved aside each time: start from none.
        state.PauseTiming();
        std::filesystem::remove(output);
        // Rebuilt for each run while the clock is stopped, so every conversion starts from the
        // same name.
        std::u8string output_name = output.u8string();
        state.ResumeTiming();
        Conversion_Failure failure;
        if (!Tarvoss_Convert(input_name, output_name, indicator, events, &failure)) {
            // A failed conversion ends the run with the failure's name as its error instead of a
            // timing.
            state.SkipWithError(Failure_Name(failure.kind));
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["input_bytes"] = static_cast<double>(text.size());
    // The indicator lives through all iterations, so its total is divided by their number; the max
    // keeps the divisor from being zero.
    state.counters["values_per_run"] =
        static_cast<double>(indicator.values) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

}  // namespace

// Input ignores the size for this kind, so the argument is a plain 0.
BENCHMARK_CAPTURE(BM_Convert, image, Hex_Fixture::Kind::image)
    ->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, padded, Hex_Fixture::Kind::padded)
    ->Arg(1'000'000)->Arg(20'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, repeated, Hex_Fixture::Kind::repeated)
    ->Arg(1'000'000)->Arg(20'000'000)->Unit(benchmark::kMillisecond);
