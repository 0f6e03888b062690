// A map of the bytes records wrote, one bit a byte in 64-bit words: the
// ranges set, counted and searched a word at a time.
#ifndef TARVOSS_WRITTEN_BITS_H
#define TARVOSS_WRITTEN_BITS_H

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Written_Bits {

using Word = std::uint64_t;
constexpr std::size_t kBits = 64;

constexpr std::size_t Words_For(std::size_t bits) { return (bits + kBits - 1) / kBits; }

// The bits of word i that lie in [from, to).
inline Word Mask(std::size_t i, std::size_t from, std::size_t to) {
    const std::size_t low = i * kBits;
    Word mask = ~Word{0};
    if (from > low) mask <<= from - low;
    if (to < low + kBits) mask &= (Word{1} << (to - low)) - 1;
    return mask;
}

// Most ranges are a record's, within one or two words: always inline, as
// the compiler would otherwise make it a call once a record.
[[gnu::always_inline]] inline void Set(Word* words, std::size_t from, std::size_t to) {
    if (from >= to) return;
    std::size_t i = from / kBits;
    const std::size_t last = (to - 1) / kBits;
    const Word head = ~Word{0} << (from % kBits);
    const Word tail = ~Word{0} >> (kBits - 1 - (to - 1) % kBits);
    if (i == last) {
        words[i] |= head & tail;
        return;
    }
    words[i++] |= head;
    for (; i < last; ++i) {
        words[i] = ~Word{0};
        asm("" ::: "memory");  // a record's few words: a loop, not a call to memset
    }
    words[last] |= tail;
}

// Whether no bit in [from, to) is set; a record's range, in a word or two.
inline bool None_Set(const Word* words, std::size_t from, std::size_t to) {
    if (from >= to) return true;
    const std::size_t i = from / kBits, last = (to - 1) / kBits;
    const Word head = ~Word{0} << (from % kBits);
    const Word tail = ~Word{0} >> (kBits - 1 - (to - 1) % kBits);
    if (i == last) return (words[i] & head & tail) == 0;
    if ((words[i] & head) != 0 || (words[last] & tail) != 0) return false;
    for (std::size_t k = i + 1; k < last; ++k)
        if (words[k] != 0) return false;
    return true;
}

// Whether every bit in [from, to) is set; a record's range, in a word or two.
inline bool All_Set(const Word* words, std::size_t from, std::size_t to) {
    if (from >= to) return true;
    const std::size_t i = from / kBits, last = (to - 1) / kBits;
    const Word head = ~Word{0} << (from % kBits);
    const Word tail = ~Word{0} >> (kBits - 1 - (to - 1) % kBits);
    if (i == last) return (words[i] & head & tail) == (head & tail);
    if ((words[i] & head) != head || (words[last] & tail) != tail) return false;
    for (std::size_t k = i + 1; k < last; ++k)
        if (words[k] != ~Word{0}) return false;
    return true;
}

// Whether every bit of n whole words is set: a block read through.
template <std::size_t n>
inline bool All_Words_Set(const Word* words) {
    Word all = ~Word{0};
    for (std::size_t k = 0; k < n; ++k) all &= words[k];
    return all == ~Word{0};
}

// Sets the bits in [from, to) and says how many of them were clear;
// counting only where some were set already, which is seldom.
inline std::size_t Set_Counting_New(Word* words, std::size_t from, std::size_t to) {
    if (from >= to) return 0;
    std::size_t i = from / kBits;
    const std::size_t last = (to - 1) / kBits;
    const Word head = ~Word{0} << (from % kBits);
    const Word tail = ~Word{0} >> (kBits - 1 - (to - 1) % kBits);
    std::size_t were_set = 0;
    const auto set = [&](std::size_t k, Word mask) {
        if (const Word old = words[k] & mask) were_set += static_cast<std::size_t>(std::popcount(old));
        words[k] |= mask;
    };
    if (i == last) {
        set(i, head & tail);
    } else {
        set(i++, head);
        for (; i < last; ++i) set(i, ~Word{0});
        set(last, tail);
    }
    return (to - from) - were_set;
}

// Clears the bits in [from, to) and says how many were set.
inline std::size_t Clear_Counting(Word* words, std::size_t from, std::size_t to) {
    std::size_t were_set = 0;
    for (std::size_t i = from < to ? from / kBits : 1, last = from < to ? (to - 1) / kBits : 0; i <= last; ++i) {
        const Word mask = Mask(i, from, to);
        were_set += static_cast<std::size_t>(std::popcount(words[i] & mask));
        words[i] &= ~mask;
    }
    return were_set;
}

inline std::size_t Count(const Word* words, std::size_t from, std::size_t to) {
    if (from >= to) return 0;
    std::size_t count = 0;
    for (std::size_t i = from / kBits; i <= (to - 1) / kBits; ++i)
        count += static_cast<std::size_t>(std::popcount(words[i] & Mask(i, from, to)));
    return count;
}

// The first bit in [from, to) that is set (set true) or clear (set false); to when none is.
// Only the first word is masked: a bit found past to in the last stands for none.
inline std::size_t Next(const Word* words, std::size_t from, std::size_t to, bool set) {
    if (from >= to) return to;
    const Word flip = set ? Word{0} : ~Word{0};
    std::size_t i = from / kBits;
    const std::size_t last = (to - 1) / kBits;
    Word bits = (words[i] ^ flip) & (~Word{0} << (from % kBits));
    while (bits == 0) {
        if (++i > last) return to;
        bits = words[i] ^ flip;
    }
    return std::min(to, i * kBits + static_cast<std::size_t>(std::countr_zero(bits)));
}

// The first byte in [from, to) that is written (its bit set) and differs
// from its new value (data holds the new values from from on); to when none
// is. Records that repeat what is there compare in one memcmp.
inline std::size_t First_Conflict(const std::uint8_t* bytes, const Word* words, std::size_t from, std::size_t to,
                                  const std::uint8_t* data) {
    std::size_t at = Next(words, from, to, true);
    if (at == to || std::memcmp(bytes + at, data + (at - from), to - at) == 0) return to;
    for (; at < to; at = Next(words, at + 1, to, true))
        if (bytes[at] != data[at - from]) return at;
    return to;
}

// The last set bit in [from, to), plus one; from when none is.
inline std::size_t End_Of_Last(const Word* words, std::size_t from, std::size_t to) {
    if (from >= to) return from;
    for (std::size_t i = (to - 1) / kBits + 1; i-- > from / kBits;) {
        const Word bits = words[i] & Mask(i, from, to);
        if (bits) return i * kBits + kBits - static_cast<std::size_t>(std::countl_zero(bits));
    }
    return from;
}

}  // namespace Written_Bits

#endif
