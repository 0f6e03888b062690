/*
 * Reverses the bytes of each word that holds data, in two passes over the image. The first widens
 * the stretches of data to whole words and joins them into runs; the second rebuilds each run in a
 * buffer, reverses it word by word and writes it back.
 */
#include "Word_Swap.h"

#include <algorithm>
#include <vector>

Conversion_Failure Swap_Words(Image& image, Image_Span span, unsigned word) {
    if (span.start % word != 0 || span.Size() % word != 0) {
        auto failure = Failed(Failure_Kind::swap_misfit);
        failure.range = span;
        failure.count = word;
        return failure;
    }
    // The words data touch, in runs, found before any is changed.
    std::vector<Image_Span> runs;
    image.For_Each_Data(span, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        const std::uint64_t start = address - address % word;
        // With 4-byte words, data at [5, 10) widens to [4, 12). The outer remainder leaves an end
        // already on a word's edge where it is.
        const std::uint64_t end = address + bytes.size() + (word - (address + bytes.size()) % word) % word;
        // Two stretches may share a word: as separate runs they would reverse it twice and so undo
        // the swap.
        if (!runs.empty() && start <= runs.back().end) runs.back().end = std::max(runs.back().end, end);
        else runs.push_back({start, end});
        return true;
    });
    // A run a block at a time: its bytes with the fill between, swapped, and written back whole.
    constexpr std::uint64_t kBlock = 64 * 1024;
    std::vector<std::uint8_t> block;
    for (const auto run : runs)
        for (std::uint64_t at = run.start; at < run.end; at += kBlock) {
            const std::uint64_t end = std::min(run.end, at + kBlock);
            block.assign(static_cast<std::size_t>(end - at), image.Fill());
            image.For_Each_Data({at, end}, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
                std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(address - at));
                return true;
            });
            // 64 KiB is a multiple of 2, 4 and 8, so no word is split between two blocks.
            for (std::size_t w = 0; w < block.size(); w += word) std::reverse(block.data() + w, block.data() + w + word);
            image.Overwrite(at, block);
        }
    return {};
}
