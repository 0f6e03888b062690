/*
 * Keeps the image beside a map of written bytes, both at full size from the start, so gaps hold
 * fill without being written. Place compares, then copies and raises end_, which bounds the later
 * searches and counts. The map tells data from gaps, since a data byte may equal the fill byte.
 */
#include "Image_Writer.h"

#include <algorithm>
#include <iterator>

Image_Writer::Image_Writer(std::uint8_t fill) : image_(kLargestImage, fill), written_(kLargestImage, 0) {}

Image_Writer::Outcome Image_Writer::Place(std::uint32_t address, std::span<const std::uint8_t> data) {
    // Earlier data lies below end_: with end_ at 0x110, 16 bytes at 0x108 need 8 comparisons.
    const std::size_t below = address < end_ ? std::min<std::size_t>(end_ - address, data.size()) : 0;
    for (std::size_t i = 0; i < below; ++i) {
        const std::size_t at = address + i;
        if (written_[at] && image_[at] != data[i]) {
            conflict_address_ = static_cast<std::uint32_t>(at);
            return Outcome::conflict;
        }
    }
    // Reached once the whole overlap agrees, so a conflict leaves the image, map and end_ as they
    // were.
    std::copy(data.begin(), data.end(), image_.begin() + static_cast<std::ptrdiff_t>(address));
    std::fill_n(written_.begin() + static_cast<std::ptrdiff_t>(address), data.size(), std::uint8_t{1});
    // A record with no bytes still reaches its address: the gap up to it is fill.
    end_ = std::max<std::uint32_t>(end_, address + static_cast<std::uint32_t>(data.size()));
    return Outcome::placed;
}

std::uint64_t Image_Writer::Written_Between(std::uint64_t start, std::uint64_t end) const {
    end = std::min<std::uint64_t>(end, end_);
    if (start >= end) return 0;
    return static_cast<std::uint64_t>(std::count(written_.begin() + static_cast<std::ptrdiff_t>(start),
                                                 written_.begin() + static_cast<std::ptrdiff_t>(end), std::uint8_t{1}));
}

Image_Span Image_Writer::Written_Span() const {
    const auto begin = written_.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(end_);
    const auto first = std::find(begin, end, std::uint8_t{1});
    if (first == end) return {};
    const auto last = std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(first), std::uint8_t{1});
    // base() is one past the byte found, which is the exclusive end.
    return {static_cast<std::uint64_t>(first - begin), static_cast<std::uint64_t>(last.base() - begin)};
}
