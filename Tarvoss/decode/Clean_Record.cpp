#include "Clean_Record.h"

#include <cstddef>
#include <cstring>

#include "Hex_Digits.h"
#include "os/Cpu_Features.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(_M_X64))
#define TARVOSS_CLEAN_RECORD_SSE2 1
#include <immintrin.h>
#endif

namespace {

using Clean_Record::Fields;

// Where each record format puts its digits: Intel HEX after ":", the
// count, address and type its first four bytes; an S-record after "S" and
// the type's digit, the count of the bytes after it first.
struct Hex_Layout {
    static constexpr std::size_t kDigitsAt = 1;
    static bool Starts(std::u8string_view window) { return window.size() >= 12 && window[0] == u8':'; }
    static std::size_t Total(std::size_t count) { return count + 5; }
};
struct Srec_Layout {
    static constexpr std::size_t kDigitsAt = 2;
    static bool Starts(std::u8string_view window) {
        return window.size() >= 10 && window[0] == u8'S' && window[1] >= u8'0' && window[1] <= u8'9';
    }
    static std::size_t Total(std::size_t count) { return count + 1; }
};

// The count decodes first and says where the line must end. True when the
// end is a line end inside the window.
template <typename Layout>
bool Ends_Where_Counted(std::u8string_view window, std::size_t count, std::size_t& size) {
    size = Layout::kDigitsAt + 2 * Layout::Total(count);
    return size < window.size() && (window[size] == u8'\r' || window[size] == u8'\n');
}

// All the record's bytes, count to checksum, are in buffer[0, total).
std::size_t Finish(std::uint8_t* buffer, std::size_t total, unsigned sum_of_all, Fields& fields) {
    // The count, the address's two bytes and the type, in the line's order in both: one move.
    static_assert(offsetof(Fields, high) == 1 && offsetof(Fields, low) == 2 && offsetof(Fields, type) == 3);
    std::memcpy(&fields.count, buffer, 4);
    fields.data = buffer + 4;
    fields.checksum = buffer[total - 1];
    fields.sum = sum_of_all - fields.checksum;
    return 11 + 2 * std::size_t{fields.count};
}

// All the bytes in buffer[0, total), their sum in sum; the line's size, 0 when it is not clean.
template <typename Layout>
std::size_t Decode_Portable(std::u8string_view window, std::uint8_t* buffer, std::size_t& total, unsigned& sum) {
    if (!Layout::Starts(window)) return 0;
    const char8_t* const digits = window.data() + Layout::kDigitsAt;
    sum = 0;
    std::size_t size = 0;
    if (!Hex_Digits::Decode_Four(digits, buffer, sum) || !Ends_Where_Counted<Layout>(window, buffer[0], size)) return 0;
    total = Layout::Total(buffer[0]);
    std::size_t at = 4;
    for (; at + 4 <= total; at += 4)
        if (!Hex_Digits::Decode_Four(digits + 2 * at, buffer + at, sum)) return 0;
    int bad = 0;
    for (; at < total; ++at) {
        const int high = Hex_Digits::kValue[digits[2 * at]];
        const int low = Hex_Digits::kValue[digits[2 * at + 1]];
        bad |= high | low;
        buffer[at] = static_cast<std::uint8_t>(high * 16 + low);
        sum += buffer[at];
    }
    return bad < 0 ? 0 : size;
}

std::size_t Decode_Portable(std::u8string_view window, std::uint8_t* buffer, Fields& fields) {
    std::size_t total = 0;
    unsigned sum = 0;
    return Decode_Portable<Hex_Layout>(window, buffer, total, sum) ? Finish(buffer, total, sum, fields) : 0;
}

std::size_t Srec_Portable(std::u8string_view window, std::uint8_t* buffer, unsigned& sum) {
    std::size_t total = 0;
    return Decode_Portable<Srec_Layout>(window, buffer, total, sum);
}

#ifdef TARVOSS_CLEAN_RECORD_SSE2

// 32 lanes kept, then 32 cleared. From kKeep + 16 - n (a 16-byte step) or
// kKeepWide + 32 - n (a 32-byte one), the first n lanes are kept.
constexpr struct Keep_Table {
    std::uint8_t lanes[64];
    constexpr Keep_Table() : lanes() {
        for (std::size_t i = 0; i < 32; ++i) lanes[i] = 0xFF;
    }
} kKeepTable;
constexpr const std::uint8_t* kKeep = kKeepTable.lanes + 16;
constexpr const std::uint8_t* kKeepWide = kKeepTable.lanes;

struct Sse2 {
    using Bytes = __m128i;
    using Digits = std::uint32_t;
    static constexpr std::size_t kStep = 16;
    static const void* Constants() { return nullptr; }
    // The interface the decoder's loop is written against, its vectors
    // passed by reference (see Avx2).
    static void Step(const char8_t* text, std::uint8_t* out, Digits& digit, Bytes& bytes, const void* constants) {
        digit = Sixteen(text, out, bytes, constants);
    }
    static std::uint8_t First(const Bytes& bytes) { return static_cast<std::uint8_t>(_mm_cvtsi128_si32(bytes)); }
    static void Zero(Bytes& sums) { sums = _mm_setzero_si128(); }
    static void Add_Sum(Bytes& sums, const Bytes& bytes) {
        sums = _mm_add_epi64(sums, _mm_sad_epu8(bytes, _mm_setzero_si128()));
    }
    // The sum of the first left bytes only.
    static void Add_Kept_Sum(Bytes& sums, const Bytes& bytes, std::size_t left) {
        Add_Sum(sums, _mm_and_si128(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + kStep - left))));
    }
    // Each lane at most 17 steps of 8 bytes of 255, within 16 bits.
    static unsigned Total(const Bytes& sums) {
        return static_cast<unsigned>(_mm_cvtsi128_si32(sums)) + static_cast<unsigned>(_mm_extract_epi16(sums, 4));
    }
    // Which characters are digits, by signed range checks that push 0-9,
    // and a-f after setting 0x20 (which also makes A-F of them), to the top
    // of the positive bytes; and their values: the low nibble, 9 more for a letter.
    static __m128i Nibbles(__m128i c, __m128i& digit) {
        const __m128i is_decimal = _mm_cmpgt_epi8(_mm_add_epi8(c, _mm_set1_epi8(70)), _mm_set1_epi8(117));
        const __m128i is_letter = _mm_cmpgt_epi8(_mm_add_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8(25)),
                                                 _mm_set1_epi8(121));
        digit = _mm_or_si128(is_decimal, is_letter);
        return _mm_add_epi8(_mm_and_si128(c, _mm_set1_epi8(0x0F)), _mm_and_si128(is_letter, _mm_set1_epi8(9)));
    }

    // Sixteen bytes from 32 characters into out; a bit a character, set where it is a digit.
    static std::uint32_t Sixteen(const char8_t* text, std::uint8_t* out, __m128i& bytes, const void*) {
        __m128i first_digits, second_digits;
        const __m128i first = Nibbles(Load(text), first_digits);
        const __m128i second = Nibbles(Load(text + 16), second_digits);
        bytes = _mm_packus_epi16(Pairs(first), Pairs(second));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        return static_cast<std::uint32_t>(_mm_movemask_epi8(first_digits)) |
               static_cast<std::uint32_t>(_mm_movemask_epi8(second_digits)) << 16;
    }
    static __m128i Load(const char8_t* text) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text)); }
    // Eight bytes, one in each 16-bit lane, from sixteen nibbles.
    static __m128i Pairs(__m128i nibbles) {
        const __m128i high = _mm_slli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0x00FF)), 4);
        return _mm_or_si128(high, _mm_srli_epi16(nibbles, 8));
    }
};

#define TARVOSS_WIDE __attribute__((target("avx2")))

// The constants, read from memory as operands: the compiler would
// otherwise build each anew from an immediate on every call, which was a
// fifth of the decode. The empty asm hides what the table holds.
struct alignas(32) Splats {
    struct Splat {
        std::int8_t lanes[32];
    };
    Splat k70, k117, k0x20, k25, k121, k0x0F, k9, k0x0110;
};
constexpr Splats::Splat Splat_Of(std::int8_t value) {
    Splats::Splat splat{};
    for (auto& lane : splat.lanes) lane = value;
    return splat;
}
// Pairs of lanes 0x10, 0x01: a digit pair's high nibble times 16 plus its low one.
constexpr Splats::Splat Pair_Weights() {
    Splats::Splat splat{};
    for (std::size_t i = 0; i < 32; ++i) splat.lanes[i] = i % 2 == 0 ? 0x10 : 0x01;
    return splat;
}
constexpr Splats kSplats{Splat_Of(70), Splat_Of(117), Splat_Of(0x20), Splat_Of(25), Splat_Of(121), Splat_Of(0x0F),
                         Splat_Of(9), Pair_Weights()};
TARVOSS_WIDE inline __m256i Wide(const Splats::Splat& splat) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(splat.lanes));
}

// The same in one 32-byte step, pairs joined by a multiply-add.
struct Avx2 {
    static const Splats* Constants() {
        const Splats* splats = &kSplats;
        asm("" : "+r"(splats));
        return splats;
    }

    TARVOSS_WIDE static __m256i Nibbles(__m256i c, __m256i& digit, const Splats& k) {
        const __m256i is_decimal = _mm256_cmpgt_epi8(_mm256_add_epi8(c, Wide(k.k70)), Wide(k.k117));
        const __m256i is_letter =
            _mm256_cmpgt_epi8(_mm256_add_epi8(_mm256_or_si256(c, Wide(k.k0x20)), Wide(k.k25)), Wide(k.k121));
        digit = _mm256_or_si256(is_decimal, is_letter);
        return _mm256_add_epi8(_mm256_and_si256(c, Wide(k.k0x0F)), _mm256_and_si256(is_letter, Wide(k.k9)));
    }

    // The interface the decoder's loop is written against. Its 256-bit
    // values pass by reference: that loop is not compiled for AVX, and a
    // 256-bit value passed by value would change the calling convention
    // (every call is inlined into an AVX2 function all the same).
    using Bytes = __m256i;
    using Half = __m256i;  // sixteen bytes, each in a 16-bit lane
    using Digits = std::uint64_t;
    static constexpr std::size_t kStep = 32;

    // Sixteen bytes from 32 characters, each in a 16-bit lane; a bit a character, set where it is a digit.
    TARVOSS_WIDE static void Pairs(const char8_t* text, std::uint32_t& digit, const Splats* k, Half& pairs) {
        __m256i digits;
        const __m256i nibbles = Nibbles(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text)), digits, *k);
        digit = static_cast<std::uint32_t>(_mm256_movemask_epi8(digits));
        pairs = _mm256_maddubs_epi16(nibbles, Wide(k->k0x0110));
    }
    TARVOSS_WIDE static std::uint8_t Count(const Half& pairs) {
        return static_cast<std::uint8_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(pairs)));
    }
    // A record of at most 16 bytes, all in first: into out, summed; false when a character is no digit.
    TARVOSS_WIDE static bool Short(const Half& first, std::uint32_t digit, std::size_t total, std::uint8_t* out,
                                   unsigned& sum) {
        const std::uint32_t needed = total == 16 ? ~0u : (1u << (2 * total)) - 1;
        if ((digit & needed) != needed) return false;
        // Each 128-bit half packs its own eight; the two low quarters hold all sixteen.
        __m128i bytes = _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(first, first), 0x08));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        bytes = _mm_and_si128(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - total)));
        const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
        sum = static_cast<unsigned>(_mm_cvtsi128_si32(sums)) + static_cast<unsigned>(_mm_extract_epi16(sums, 4));
        return true;
    }
    // The first step's 32 bytes: first's sixteen and those from the next 32 characters.
    TARVOSS_WIDE static void Join(const Half& first, std::uint32_t first_digit, const char8_t* text,
                                  std::uint8_t* out, Digits& digit, Bytes& bytes) {
        std::uint32_t second_digit = 0;
        Half second;
        // The constants anew: loaded once for both, they would cost a short record their loads.
        Pairs(text, second_digit, Constants(), second);
        // Each 128-bit half packs its own; the quarters come back in order by one permute.
        bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
        digit = first_digit | std::uint64_t{second_digit} << 32;
    }
    // Thirty-two bytes from 64 characters into out; a bit a character, set where it is a digit.
    TARVOSS_WIDE static void Step(const char8_t* text, std::uint8_t* out, Digits& digit, Bytes& bytes,
                                  const Splats* k) {
        std::uint32_t first_digit = 0;
        Half first;
        Pairs(text, first_digit, k, first);
        Join(first, first_digit, text + 32, out, digit, bytes);
    }
    TARVOSS_WIDE static void Zero(Bytes& sums) { sums = _mm256_setzero_si256(); }
    TARVOSS_WIDE static void Add_Sum(Bytes& sums, const Bytes& bytes) {
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(bytes, _mm256_setzero_si256()));
    }
    TARVOSS_WIDE static void Add_Kept_Sum(Bytes& sums, const Bytes& bytes, std::size_t left) {
        const __m256i kept =
            _mm256_and_si256(bytes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kKeepWide + kStep - left)));
        Add_Sum(sums, kept);
    }
    // Each lane at most 9 steps of 8 bytes of 255, within 16 bits.
    TARVOSS_WIDE static unsigned Total(const Bytes& sums) {
        const __m128i both = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        return static_cast<unsigned>(_mm_cvtsi128_si32(both)) + static_cast<unsigned>(_mm_extract_epi16(both, 4));
    }
};

// The record's bytes a step at a time, all of them checked to be digits
// and summed; inlined into each instruction set's caller. The first step
// stands alone: most records end in it, without the loop's bookkeeping.
template <typename Ops, typename Layout>
__attribute__((always_inline)) inline std::size_t Decode_Vector(std::u8string_view window, std::uint8_t* buffer,
                                                                 std::size_t& total, unsigned& sum_of_all) {
    using Digits = typename Ops::Digits;
    constexpr std::size_t kStep = Ops::kStep;
    // The digit bits of the first n bytes of a step.
    const auto needed = [](std::size_t n) {
        return n == kStep ? ~Digits{0} : (Digits{1} << (2 * n)) - 1;
    };
    if (!Layout::Starts(window)) return 0;
    const char8_t* const digits = window.data() + Layout::kDigitsAt;
    const auto constants = Ops::Constants();
    Digits digit = 0;
    typename Ops::Bytes bytes;
    std::size_t size = 0;
    if constexpr (kStep == 32) {
        // The first 16 bytes tell the count: a record that ends in them
        // takes no second load, as most address records do.
        std::uint32_t first_digit = 0;
        typename Ops::Half first;
        Ops::Pairs(digits, first_digit, constants, first);
        if (!Ends_Where_Counted<Layout>(window, Ops::Count(first), size)) return 0;
        total = Layout::Total(Ops::Count(first));
        if (total <= 16) return Ops::Short(first, first_digit, total, buffer, sum_of_all) ? size : 0;
        Ops::Join(first, first_digit, digits + 32, buffer, digit, bytes);
    } else {
        Ops::Step(digits, buffer, digit, bytes, constants);
        if (!Ends_Where_Counted<Layout>(window, Ops::First(bytes), size)) return 0;
        total = Layout::Total(Ops::First(bytes));
    }
    typename Ops::Bytes sums;
    Ops::Zero(sums);
    if (total <= kStep) {
        if ((digit & needed(total)) != needed(total)) return 0;
        Ops::Add_Kept_Sum(sums, bytes, total);
        sum_of_all = Ops::Total(sums);
        return size;
    }
    if (digit != ~Digits{0}) return 0;
    Ops::Add_Sum(sums, bytes);
    for (std::size_t at = kStep;; at += kStep) {
        Ops::Step(digits + 2 * at, buffer + at, digit, bytes, constants);
        const std::size_t left = total - at;
        if (left <= kStep) {
            if ((digit & needed(left)) != needed(left)) return 0;
            Ops::Add_Kept_Sum(sums, bytes, left);
            break;
        }
        if (digit != ~Digits{0}) return 0;
        Ops::Add_Sum(sums, bytes);
    }
    sum_of_all = Ops::Total(sums);
    return size;
}

std::size_t Decode_Sse2(std::u8string_view window, std::uint8_t* buffer, Fields& fields) {
    std::size_t total = 0;
    unsigned sum = 0;
    return Decode_Vector<Sse2, Hex_Layout>(window, buffer, total, sum) ? Finish(buffer, total, sum, fields) : 0;
}

TARVOSS_WIDE __attribute__((flatten)) std::size_t Decode_Avx2(std::u8string_view window, std::uint8_t* buffer,
                                                              Fields& fields) {
    std::size_t total = 0;
    unsigned sum = 0;
    return Decode_Vector<Avx2, Hex_Layout>(window, buffer, total, sum) ? Finish(buffer, total, sum, fields) : 0;
}

std::size_t Srec_Sse2(std::u8string_view window, std::uint8_t* buffer, unsigned& sum) {
    std::size_t total = 0;
    return Decode_Vector<Sse2, Srec_Layout>(window, buffer, total, sum);
}

TARVOSS_WIDE __attribute__((flatten)) std::size_t Srec_Avx2(std::u8string_view window, std::uint8_t* buffer,
                                                            unsigned& sum) {
    std::size_t total = 0;
    return Decode_Vector<Avx2, Srec_Layout>(window, buffer, total, sum);
}

#endif

}  // namespace

namespace Clean_Record {

Path Best_Path() {
#ifdef TARVOSS_CLEAN_RECORD_SSE2
    static const Path best = Cpu_Features::Has(Cpu_Features::Feature::avx2) ? Path::wide : Path::vector;
    return best;
#else
    return Path::portable;
#endif
}

Decoder Decoder_For(Path path) {
#ifdef TARVOSS_CLEAN_RECORD_SSE2
    if (path == Path::wide) return Cpu_Features::Has(Cpu_Features::Feature::avx2) ? Decode_Avx2 : Decode_Sse2;
    if (path == Path::vector) return Decode_Sse2;
#else
    (void)path;
#endif
    return Decode_Portable;
}

std::size_t Decode(std::u8string_view window, std::uint8_t* buffer, Fields& fields, Path path) {
    return Decoder_For(path)(window, buffer, fields);
}

Srec_Decoder Srec_Decoder_For(Path path) {
#ifdef TARVOSS_CLEAN_RECORD_SSE2
    if (path == Path::wide) return Cpu_Features::Has(Cpu_Features::Feature::avx2) ? Srec_Avx2 : Srec_Sse2;
    if (path == Path::vector) return Srec_Sse2;
#else
    (void)path;
#endif
    return Srec_Portable;
}

}  // namespace Clean_Record
