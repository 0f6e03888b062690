// Record decoder throughput in bytes of HEX text per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decode/HEX_Support.h"
#include "Hex_Fixture.h"

namespace {

// The image's records as the conversion hands them over: trimmed, no line end.
std::vector<std::u8string> Record_Lines(std::size_t record_size) {
    const std::string text = Hex_Fixture::Image_Records(record_size);
    std::vector<std::u8string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        // Relies on a line end after every record, the last one included: the search has to find a
        // '\r' each time for the slice and the step past it to be valid.
        const std::size_t end = text.find('\r', begin);
        lines.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(begin),
                           text.begin() + static_cast<std::ptrdiff_t>(end));
        begin = end + Hex_Fixture::kLineEnd.size();
    }
    return lines;
}

void BM_Decode_Data_Records(benchmark::State& state) {
    auto lines = Record_Lines(static_cast<std::size_t>(state.range(0)));
    std::size_t text_bytes = 0;
    // Only the trimmed characters count, so the rate leaves line ends out; a full 16-byte record
    // adds 43, the colon and two digits for each of 21 bytes.
    for (const auto& line : lines) text_bytes += line.size();

    std::vector<std::uint8_t> bytData;
    std::int16_t intRecType = 0;
    std::int32_t lngAddress = 0;
    std::int64_t rejected = 0;
    for (auto _ : state) {
        for (auto& line : lines) {
            if (!Hex_Record_Decode(line, bytData, intRecType, lngAddress)) ++rejected;
            benchmark::DoNotOptimize(bytData.data());
            benchmark::DoNotOptimize(lngAddress);
        }
    }
    // Checked once after the timed loop, so a rejected record turns the run into an error instead
    // of a throughput figure.
    if (rejected != 0) state.SkipWithError("a generated record was rejected");
    // One iteration decodes the whole list, hence the product.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text_bytes));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

}  // namespace

BENCHMARK(BM_Decode_Data_Records)->ArgName("record_bytes")->Arg(16)->Arg(32);
