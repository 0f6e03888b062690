// A record's bytes into an image's store.
#ifndef TARVOSS_RECORD_COPY_H
#define TARVOSS_RECORD_COPY_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A record's bytes (at most 255) in fixed-size moves, overlapping at the
// end, and never a call: a call on the placing path would cost every
// record the registers saved for it.
[[gnu::always_inline]] inline void Copy_Record(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
    const auto move = [&](std::size_t at, auto width) {
        std::uint8_t bytes[decltype(width)::value];
        std::memcpy(bytes, from + at, sizeof bytes);
        std::memcpy(to + at, bytes, sizeof bytes);
    };
    using Sixteen = std::integral_constant<std::size_t, 16>;
    if (size >= 16) {
        for (std::size_t at = 0; at + 16 < size; at += 16) {
            move(at, Sixteen{});
            asm("" ::: "memory");  // kept a loop of moves, not made a call to memcpy
        }
        move(size - 16, Sixteen{});
    } else if (size >= 8) {
        move(0, std::integral_constant<std::size_t, 8>{});
        move(size - 8, std::integral_constant<std::size_t, 8>{});
    } else if (size >= 4) {
        move(0, std::integral_constant<std::size_t, 4>{});
        move(size - 4, std::integral_constant<std::size_t, 4>{});
    } else {
        for (std::size_t at = 0; at < size; ++at) to[at] = from[at];
    }
}

// An offset within one block or the window's image: small, whatever the addresses.
inline std::size_t Small_Offset(std::uint64_t distance) { return static_cast<std::size_t>(distance); }

#endif
