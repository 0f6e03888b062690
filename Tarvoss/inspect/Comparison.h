// Two sides read into two images by their addresses, and where they
// differ: stretches whose bytes differ, and stretches only one side has.
// Data absent on a side is absent, never taken as the fill byte.
#ifndef TARVOSS_COMPARISON_H
#define TARVOSS_COMPARISON_H

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Conversion.h"

struct Comparison_Result {
    Conversion_Failure failure;  // the side it concerns in failure.input
    struct Stretch {
        enum class Kind { differ, only_first, only_second };
        Kind kind = Kind::differ;
        Image_Span span;
        // Differing bytes: the first few of each side.
        std::vector<std::uint8_t> first, second;
    };
    std::uint64_t differ_count = 0, differ_bytes = 0;
    std::uint64_t only_first_count = 0, only_first_bytes = 0;
    std::uint64_t only_second_count = 0, only_second_bytes = 0;
    std::uint64_t compared_bytes = 0;  // present on both sides
    // Each side's lines passed over (records among them, when told to skip them).
    std::array<Line_Counts, 2> lines;
    bool Equal() const { return differ_count + only_first_count + only_second_count == 0; }
    // Neither side holds data (outside the spans ignored): nothing was compared.
    bool Empty() const { return Equal() && compared_bytes == 0; }
    std::uint64_t Stretches() const { return differ_count + only_first_count + only_second_count; }
};

// settings.inputs holds the two sides; ignored spans are left out of both.
// The first listed stretches go to list as they are found, in address
// order; all are counted. Memory follows the images, not the stretches.
using Stretch_Handler = std::function<void(const Comparison_Result::Stretch&)>;
Comparison_Result Compare_Files(const Conversion_Settings& settings, const std::vector<Image_Span>& ignore,
                                std::uint64_t listed, const Stretch_Handler& list, Progress_Indicator& progress,
                                Event_Pump& events);

#endif
