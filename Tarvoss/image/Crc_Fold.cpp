/*
 * Folds a CRC's input 64 or 256 bytes a step by carry-less multiplication and leaves 16 bytes with
 * the same CRC. Calls_For gives three functions for a kernel and order: start loads the first step
 * and adds the register, fold moves each lane on by a step and adds the new bytes, finish brings
 * the lanes into one. All state between them lies in the caller's Lanes. The constants must come
 * from Constants_For with the same poly, order and kernel, since nothing here checks that they
 * match.
 */
#include "Crc_Fold.h"

#include "os/Cpu_Features.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#define TARVOSS_CRC_FOLD 1
// The target attributes let these functions alone use the instructions, so the rest of the file
// still runs on a plain x86-64 CPU. They may only be called once Best has found the CPU able to
// run them.
#define TARVOSS_CLMUL __attribute__((target("pclmul,avx")))
#define TARVOSS_WIDE_CLMUL __attribute__((target("avx512f,avx512bw,vpclmulqdq,pclmul")))
#endif

namespace {

using Crc_Fold::Order;

// x^e modulo the polynomial (x^32 implied), bit i the coefficient of x^i.
std::uint32_t Power(std::uint32_t poly, unsigned e) {
    // Starts at x^0 and multiplies by x once a turn. When a bit reaches x^32 the polynomial takes
    // its place: for poly 0x04C11DB7, e = 31 gives 0x80000000, e = 32 gives the poly itself and e
    // = 33 gives 0x09823B6E.
    std::uint64_t r = 1;
    for (unsigned i = 0; i < e; ++i) {
        r <<= 1;
        if (r >> 32) r = (r ^ poly) & 0xFFFFFFFF;
    }
    return static_cast<std::uint32_t>(r);
}

// Turns the 32 bits round and moves them up one, so 1 becomes 0x100000000, a 33-bit value. The
// extra place is needed because the product of two 64-bit halves has only 127 bits: turned round,
// it would otherwise lie one bit too low in the lane.
std::uint64_t Reflected_Shifted(std::uint32_t value) {
    std::uint64_t out = 0;
    for (unsigned i = 0; i < 32; ++i) out |= std::uint64_t{(value >> i) & 1u} << (31 - i);
    return out << 1;
}

// What moves a 16-byte lane on by bits: the lane's low half first in the
// line's order, so it takes the larger power when reflected.
void Mover(std::uint32_t poly, Order order, unsigned bits, std::uint64_t (&k)[2]) {
    // k[0] multiplies the lane's low half, k[1] the high. For 16 bytes, bits = 128: the powers are
    // 160 and 96 when reflected, 128 and 192 otherwise. bits must be at least 32, or the
    // subtraction wraps; the least used is 128.
    if (order == Order::reflected) {
        k[0] = Reflected_Shifted(Power(poly, bits + 32));
        k[1] = Reflected_Shifted(Power(poly, bits - 32));
    } else {
        k[0] = Power(poly, bits);
        k[1] = Power(poly, bits + 64);
    }
}

#ifdef TARVOSS_CRC_FOLD

// Most significant first, the lane is a number whose top byte came first:
// sixteen bytes turned round, or four words when words are fed.
TARVOSS_CLMUL inline __m128i Turn_Round(Order order) {
    // The arguments run from byte 15 down to byte 0. With input 11 22 33 44 first, the lane's top
    // 32 bits become 0x11223344 for msb_first and 0x44332211 for words.
    return order == Order::msb_first ? _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)
                                     : _mm_set_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
}

// p needs no alignment. Reflected bytes stay as they lie, the first in the lowest place.
template <Order kOrder>
TARVOSS_CLMUL inline __m128i Load(const std::uint8_t* p) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (kOrder == Order::reflected) return x;
    return _mm_shuffle_epi8(x, Turn_Round(kOrder));
}

// The register where the line's first four bytes lie in the lane.
template <Order kOrder>
TARVOSS_CLMUL inline __m128i Register(std::uint32_t r) {
    if constexpr (kOrder == Order::reflected) return _mm_cvtsi32_si128(static_cast<int>(r));
    return _mm_set_epi32(static_cast<int>(r), 0, 0, 0);
}

// Low half times k's low, high half times k's high, added without carries. A 64-bit half times a
// constant of at most 33 bits needs at most 96 bits, so the sum fits the lane and is not reduced
// further.
TARVOSS_CLMUL inline __m128i Moved(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

TARVOSS_CLMUL inline __m128i Pair(const std::uint64_t (&k)[2]) {
    return _mm_set_epi64x(static_cast<long long>(k[1]), static_cast<long long>(k[0]));
}

// The aligned load and store rely on Lanes being aligned to 64 bytes.
TARVOSS_CLMUL inline __m128i Lane(const Crc_Fold::Lanes& lanes, int i) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.bytes) + i);
}
TARVOSS_CLMUL inline void Set_Lane(Crc_Fold::Lanes& lanes, int i, __m128i x) {
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes.bytes) + i, x);
}

// Only lane 0 takes the register, as only the first four bytes meet it. Reads a full 64 bytes.
template <Order kOrder>
TARVOSS_CLMUL void Start_Clmul(std::uint32_t r, const std::uint8_t* p, Crc_Fold::Lanes& lanes) {
    Set_Lane(lanes, 0, _mm_xor_si128(Load<kOrder>(p), Register<kOrder>(r)));
    for (int i = 1; i < 4; ++i) Set_Lane(lanes, i, Load<kOrder>(p + 16 * i));
}

template <Order kOrder>
TARVOSS_CLMUL void Fold_Clmul(const Crc_Fold::Constants& constants, const std::uint8_t* p, std::size_t steps,
                              Crc_Fold::Lanes& lanes) {
    // Each lane meets the bytes 64 after its own, so all four use one constant pair. They stay in
    // CPU registers through the loop and go back to memory at the end; zero steps leave them
    // unchanged.
    const __m128i k = Pair(constants.by_step);
    __m128i x0 = Lane(lanes, 0), x1 = Lane(lanes, 1), x2 = Lane(lanes, 2), x3 = Lane(lanes, 3);
    for (; steps > 0; --steps, p += 64) {
        x0 = _mm_xor_si128(Moved(x0, k), Load<kOrder>(p));
        x1 = _mm_xor_si128(Moved(x1, k), Load<kOrder>(p + 16));
        x2 = _mm_xor_si128(Moved(x2, k), Load<kOrder>(p + 32));
        x3 = _mm_xor_si128(Moved(x3, k), Load<kOrder>(p + 48));
    }
    Set_Lane(lanes, 0, x0), Set_Lane(lanes, 1, x1), Set_Lane(lanes, 2, x2), Set_Lane(lanes, 3, x3);
}

// Four lanes in a row into the last, 16 bytes on at a time.
template <Order kOrder>
TARVOSS_CLMUL void Finish_Four(const Crc_Fold::Constants& constants, __m128i x0, __m128i x1, __m128i x2, __m128i x3,
                               std::uint8_t* out) {
    const __m128i k = Pair(constants.by_16);
    x1 = _mm_xor_si128(Moved(x0, k), x1);
    x2 = _mm_xor_si128(Moved(x1, k), x2);
    x3 = _mm_xor_si128(Moved(x2, k), x3);
    // Turning all sixteen bytes round serves both most-significant-first orders: in the lane the
    // byte that enters the register first is at the top, and out wants it first.
    if constexpr (kOrder != Order::reflected) x3 = _mm_shuffle_epi8(x3, Turn_Round(Order::msb_first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x3);
}

template <Order kOrder>
TARVOSS_CLMUL void Finish_Clmul(const Crc_Fold::Constants& constants, const Crc_Fold::Lanes& lanes, std::uint8_t* out) {
    Finish_Four<kOrder>(constants, Lane(lanes, 0), Lane(lanes, 1), Lane(lanes, 2), Lane(lanes, 3), out);
}

// The shuffle works within each 16-byte lane, so one mask is repeated four times and the lanes
// keep their input order.
template <Order kOrder>
TARVOSS_WIDE_CLMUL inline __m512i Load_Wide(const std::uint8_t* p) {
    const __m512i x = _mm512_loadu_si512(p);
    if constexpr (kOrder == Order::reflected) return x;
    return _mm512_shuffle_epi8(x, _mm512_broadcast_i32x4(Turn_Round(kOrder)));
}

// 0x96 is the truth table for the XOR of three inputs: both products and next are added in one
// instruction.
TARVOSS_WIDE_CLMUL inline __m512i Moved_Into(__m512i x, __m512i k, __m512i next) {
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00), _mm512_clmulepi64_epi128(x, k, 0x11), next,
                                     0x96);
}

TARVOSS_WIDE_CLMUL inline __m512i Wide_Pair(const std::uint64_t (&k)[2]) { return _mm512_broadcast_i32x4(Pair(k)); }

template <Order kOrder>
TARVOSS_WIDE_CLMUL void Start_Wide(std::uint32_t r, const std::uint8_t* p, Crc_Fold::Lanes& lanes) {
    // The zero extension matters: the other 48 bytes of the first vector must get nothing from the
    // register.
    _mm512_store_si512(lanes.bytes, _mm512_xor_si512(Load_Wide<kOrder>(p), _mm512_zextsi128_si512(Register<kOrder>(r))));
    for (int i = 1; i < 4; ++i) _mm512_store_si512(lanes.bytes + 64 * i, Load_Wide<kOrder>(p + 64 * i));
}

template <Order kOrder>
TARVOSS_WIDE_CLMUL void Fold_Wide(const Crc_Fold::Constants& constants, const std::uint8_t* p, std::size_t steps,
                                  Crc_Fold::Lanes& lanes) {
    // Here by_step has to be the move by 256 bytes: z0 skips over the other three vectors to reach
    // the next step's first.
    const __m512i k = Wide_Pair(constants.by_step);
    __m512i z0 = _mm512_load_si512(lanes.bytes), z1 = _mm512_load_si512(lanes.bytes + 64);
    __m512i z2 = _mm512_load_si512(lanes.bytes + 128), z3 = _mm512_load_si512(lanes.bytes + 192);
    for (; steps > 0; --steps, p += 256) {
        z0 = Moved_Into(z0, k, Load_Wide<kOrder>(p));
        z1 = Moved_Into(z1, k, Load_Wide<kOrder>(p + 64));
        z2 = Moved_Into(z2, k, Load_Wide<kOrder>(p + 128));
        z3 = Moved_Into(z3, k, Load_Wide<kOrder>(p + 192));
    }
    _mm512_store_si512(lanes.bytes, z0), _mm512_store_si512(lanes.bytes + 64, z1);
    _mm512_store_si512(lanes.bytes + 128, z2), _mm512_store_si512(lanes.bytes + 192, z3);
}

// The four vectors into the last, 64 bytes on at a time; its four lanes then as above.
template <Order kOrder>
TARVOSS_WIDE_CLMUL void Finish_Wide(const Crc_Fold::Constants& constants, const Crc_Fold::Lanes& lanes, std::uint8_t* out) {
    const __m512i k = Wide_Pair(constants.by_64);
    __m512i z = _mm512_load_si512(lanes.bytes);
    // Each 16-byte lane moves onto the lane in the same place of the next vector, 64 bytes on.
    // Only then are the last vector's own lanes 16 bytes apart, as Finish_Four needs.
    for (int i = 1; i < 4; ++i) z = Moved_Into(z, k, _mm512_load_si512(lanes.bytes + 64 * i));
    Finish_Four<kOrder>(constants, _mm512_extracti32x4_epi32(z, 0), _mm512_extracti32x4_epi32(z, 1),
                _mm512_extracti32x4_epi32(z, 2), _mm512_extracti32x4_epi32(z, 3), out);
}

// Any kernel but wide gets the 16-byte functions, none included, so the caller must rule none out
// first.
template <Order kOrder>
Crc_Fold::Calls Calls_Of(Crc_Fold::Kernel kernel) {
    if (kernel == Crc_Fold::Kernel::wide) return {Start_Wide<kOrder>, Fold_Wide<kOrder>, Finish_Wide<kOrder>};
    return {Start_Clmul<kOrder>, Fold_Clmul<kOrder>, Finish_Clmul<kOrder>};
}

#endif

}  // namespace

namespace Crc_Fold {

// Asks for the widest first; builds for other processors always answer none.
Kernel Best() {
#ifdef TARVOSS_CRC_FOLD
    if (Cpu_Features::Has(Cpu_Features::Feature::wide_clmul)) return Kernel::wide;
    if (Cpu_Features::Has(Cpu_Features::Feature::clmul)) return Kernel::clmul;
#endif
    return Kernel::none;
}

Constants Constants_For(std::uint32_t poly, Order order, Kernel kernel) {
    Constants constants{};
    // Bits, not bytes: 512 for clmul, where by_step equals by_64, and 2048 for wide.
    Mover(poly, order, 8 * static_cast<unsigned>(Step_Of(kernel)), constants.by_step);
    Mover(poly, order, 512, constants.by_64);
    Mover(poly, order, 128, constants.by_16);
    return constants;
}

Calls Calls_For(Kernel kernel, Order order) {
#ifdef TARVOSS_CRC_FOLD
    // Turns the order into a template argument here, so the loops over the bytes never test it.
    switch (order) {
        case Order::reflected: return Calls_Of<Order::reflected>(kernel);
        case Order::msb_first: return Calls_Of<Order::msb_first>(kernel);
        case Order::msb_first_words: return Calls_Of<Order::msb_first_words>(kernel);
    }
#endif
    (void)kernel, (void)order;
    // Without the x86-64 kernels all three pointers are null and must not be called.
    return {};
}

}  // namespace Crc_Fold
