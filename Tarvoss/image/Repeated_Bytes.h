// The same byte many times, to anything with Update(bytes): a checksum
// over the fill between data, without the fill in memory.
#ifndef TARVOSS_REPEATED_BYTES_H
#define TARVOSS_REPEATED_BYTES_H

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>

template <typename Sink>
void Feed_Repeated(Sink& sink, std::uint8_t byte, std::uint64_t count) {
    std::uint8_t run[4096];
    std::fill(std::begin(run), std::end(run), byte);
    while (count > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof run));
        sink.Update(std::span(run, n));
        count -= n;
    }
}

#endif
