// What every text output (Intel HEX, S-records, TI-TXT) writes of an
// image: the data records wrote, in address order, and the stretches to be
// written whole with the fill between; all of it below 4 GiB.
#ifndef TARVOSS_TEXT_WALK_H
#define TARVOSS_TEXT_WALK_H

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "Failure.h"
#include "Image.h"
#include "Image_Span.h"

// The end of what will be written of span, its addresses moved up by
// shift, in last; beyond_32_bits when it lies past 4 GiB.
inline Conversion_Failure Text_Extent(const Image& image, Image_Span span, const std::vector<Image_Span>& filled,
                                      std::uint64_t shift, std::uint64_t& last) {
    constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;
    const Image_Span data = image.Data_Span();
    last = std::min(span.end, data.end);
    if (!filled.empty()) last = std::max(last, std::min(span.end, filled.back().end));
    if (last + shift > kFourGiB) {
        auto failure = Failed(Failure_Kind::beyond_32_bits);
        failure.address = kFourGiB;
        return failure;
    }
    return {};
}

// take(address, bytes) over span's data and the fill of the stretches in
// filled (in address order, apart), ascending; stops at the first false.
template <typename Take>
void Walk_Text(const Image& image, Image_Span span, const std::vector<Image_Span>& filled, Take&& take) {
    std::uint8_t fills[256];
    std::fill(std::begin(fills), std::end(fills), image.Fill());
    // The fill of [from, to) that lies in the stretches written whole.
    std::size_t next = 0;
    const auto fill_between = [&](std::uint64_t from, std::uint64_t to) {
        for (; next < filled.size() && filled[next].start < to; ++next) {
            std::uint64_t at = std::max({from, filled[next].start, span.start});
            const std::uint64_t end = std::min({to, filled[next].end, span.end});
            for (; at < end; at += sizeof fills)
                if (!take(at, std::span(fills, static_cast<std::size_t>(std::min<std::uint64_t>(end - at, sizeof fills)))))
                    return false;
            // A stretch that goes on past to is met again from there.
            if (filled[next].end > to) break;
        }
        return true;
    };
    std::uint64_t at = span.start;
    const bool whole = image.For_Each_Data(span, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        if (!fill_between(at, address)) return false;
        at = address + bytes.size();
        return take(address, bytes);
    });
    if (whole) fill_between(at, span.end);
}

#endif
