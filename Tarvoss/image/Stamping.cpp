/*
 * Apply_Stamps works in passes: Check compares the stamps with the rules, the data and each other,
 * the span then grows to hold them, ranges are tested against the grown span, and last the stamps
 * are worked out and written one by one. Every check comes before the first write, so a refusal
 * leaves the image as it was. A stamp is written before the next is worked out, so the order of
 * the list decides what a CRC sees.
 */
#include "Stamping.h"

#include <algorithm>

namespace {

// Ends are exclusive, so spans that merely touch do not overlap.
bool Overlap(Image_Span a, Image_Span b) { return a.start < b.end && b.start < a.end; }

Conversion_Failure Failed_At(Failure_Kind kind, const Stamp& stamp, std::uint64_t address) {
    auto failure = Failed(kind);
    failure.address = address;
    failure.stamp = stamp.given;
    return failure;
}

// The first data byte within a span, if any.
std::optional<std::uint64_t> First_Data(const Image& image, Image_Span span) {
    std::optional<std::uint64_t> found;
    image.For_Each_Data(span, [&found](std::uint64_t address, std::span<const std::uint8_t>) {
        found = address;
        return false;
    });
    return found;
}

// Returns the first failure in list order and changes nothing. Earlier stamps are not in the image
// yet, so they never count as data here.
Conversion_Failure Check(const Image& image, Image_Span span, const std::vector<Stamp>& stamps, Stamp_Rules rules) {
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        const Stamp& stamp = stamps[i];
        const Image_Span at = stamp.Span();
        // The window's image holds 16-bit offsets only.
        const bool beyond_16_bits = image.Addressing_Used() == Image::Addressing::sixteen_bit && at.end > 0x10000;
        if ((rules.start_fixed && at.start < span.start) || (rules.end_fixed && at.end > span.end) || beyond_16_bits)
            return Failed_At(Failure_Kind::stamp_outside, stamp, at.start);
        // Looking back only meets each pair once and blames the later stamp. The larger start is
        // the first shared byte: [0x100, 0x104) and [0x102, 0x106) report 0x102.
        for (std::size_t j = 0; j < i; ++j) {
            if (!Overlap(at, stamps[j].Span())) continue;
            auto failure = Failed_At(Failure_Kind::stamps_overlap, stamp, std::max(at.start, stamps[j].address));
            failure.other_stamp = stamps[j].given;
            return failure;
        }
        if (!rules.overwrite)
            if (const auto data = First_Data(image, at)) return Failed_At(Failure_Kind::stamp_over_data, stamp, *data);
        // Earlier stamps may lie in the range, since their bytes are in place by the time this one
        // is worked out.
        if (!stamp.range) continue;
        // A range holding its own bytes, or a later stamp's, would not hold what the stamp says.
        for (std::size_t j = i; j < stamps.size(); ++j)
            if (Overlap(*stamp.range, stamps[j].Span()))
                return Failed_At(Failure_Kind::stamp_in_range, stamp, std::max(stamp.range->start, stamps[j].address));
    }
    return {};
}

// Keeps the low size bytes, 8 at most: 0x1234 in two is 34 12, or 12 34 when big_endian.
std::vector<std::uint8_t> Number_Bytes(std::uint64_t value, unsigned size, bool big_endian) {
    std::vector<std::uint8_t> bytes(size);
    for (unsigned k = 0; k < size; ++k) bytes[big_endian ? size - 1 - k : k] = static_cast<std::uint8_t>(value >> (8 * k));
    return bytes;
}

std::uint64_t Crc_Of(const Image& image, Image_Span span, const std::vector<Stamp>& stamps, std::size_t i) {
    const Stamp& stamp = stamps[i];
    const Image_Span range = stamp.range.value_or(span);
    // This stamp's bytes and the later ones' are not known yet: left out.
    std::vector<Image_Span> skip;
    for (std::size_t j = i; j < stamps.size(); ++j) skip.push_back(stamps[j].Span());
    // Stamps come in the order given, but Feed_Image steps through the skipped spans once,
    // forwards. Check has made sure they lie apart.
    std::sort(skip.begin(), skip.end(), [](Image_Span a, Image_Span b) { return a.start < b.start; });
    Crc crc(stamp.crc);
    Feed_Image(image, range, skip, crc);
    return crc.Value();
}

}  // namespace

Conversion_Failure Apply_Stamps(Image& image, Image_Span& span, const std::vector<Stamp>& stamps, Stamp_Rules rules,
                                std::vector<Stamp_Placed>& placed) {
    if (stamps.empty()) return {};
    if (auto failure = Check(image, span, stamps, rules)) return failure;
    for (const auto& stamp : stamps) {
        const Image_Span at = stamp.Span();
        // An empty span is replaced, not widened, or its meaningless start would be drawn in.
        // Otherwise [0x1000, 0x1100) with 4 bytes at 0x1200 becomes [0x1000, 0x1204), and a CRC
        // without a range takes the gap as fill.
        span = span.Size() == 0 ? at : Image_Span{std::min(span.start, at.start), std::max(span.end, at.end)};
    }
    // A range past the image would sum fill that no output holds.
    for (const auto& stamp : stamps) {
        if (!stamp.range || (stamp.range->start >= span.start && stamp.range->end <= span.end)) continue;
        auto failure = Failed_At(Failure_Kind::stamp_range_outside, stamp, stamp.range->start);
        failure.range = *stamp.range;
        failure.data = span;
        return failure;
    }
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        const Stamp& stamp = stamps[i];
        Stamp_Placed done{stamp.label, stamp.address, stamp.size, std::nullopt, stamp.bytes};
        switch (stamp.kind) {
            case Stamp::Kind::crc: done.value = Crc_Of(image, span, stamps, i); break;
            case Stamp::Kind::length:
                // Cannot go below zero, as the span now starts at or below every stamp: 0x1200 in
                // a span from 0x1000 gives 0x200.
                done.value = stamp.range ? stamp.range->Size() : stamp.address - span.start;
                break;
            case Stamp::Kind::value: done.value = stamp.value; break;
            case Stamp::Kind::text: break;
        }
        // Tests that there is a number, not that it is nonzero: a value of 0 is stored too, while
        // text keeps its own bytes.
        if (done.value) done.bytes = Number_Bytes(*done.value, stamp.size, stamp.big_endian);
        image.Overwrite(stamp.address, done.bytes);
        placed.push_back(std::move(done));
    }
    return {};
}
