#include "Crc_Fold.h"

#include "os/Cpu_Features.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#include <wmmintrin.h>
#define TARVOSS_CRC_FOLD 1
#define TARVOSS_CLMUL __attribute__((target("pclmul,sse2")))
#endif

namespace {

// x^e modulo the polynomial (x^32 implied), bit i the coefficient of x^i.
std::uint32_t Power(std::uint32_t poly, unsigned e) {
    std::uint64_t r = 1;
    for (unsigned i = 0; i < e; ++i) {
        r <<= 1;
        if (r >> 32) r = (r ^ poly) & 0xFFFFFFFF;
    }
    return static_cast<std::uint32_t>(r);
}

std::uint64_t Reflected_Shifted(std::uint32_t value) {
    std::uint64_t out = 0;
    for (unsigned i = 0; i < 32; ++i) out |= std::uint64_t{(value >> i) & 1u} << (31 - i);
    return out << 1;
}

#ifdef TARVOSS_CRC_FOLD
TARVOSS_CLMUL inline __m128i Fold_Into(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

TARVOSS_CLMUL inline __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

}  // namespace

namespace Crc_Fold {

Constants Constants_For(std::uint32_t poly) {
    return {{Reflected_Shifted(Power(poly, 544)), Reflected_Shifted(Power(poly, 480)), Reflected_Shifted(Power(poly, 160)),
             Reflected_Shifted(Power(poly, 96))}};
}

bool Available() {
#ifdef TARVOSS_CRC_FOLD
    return Cpu_Features::Has(Cpu_Features::Feature::clmul);
#else
    return false;
#endif
}

#ifdef TARVOSS_CRC_FOLD
TARVOSS_CLMUL void Fold(std::uint32_t r, const std::uint8_t* bytes, std::size_t blocks, const Constants& constants,
                        std::uint8_t* out) {
    const auto& k = constants.k;
    // Four lanes of 16 bytes, each moved on by 64 bytes a step.
    __m128i x0 = _mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(r)));
    __m128i x1 = Load(bytes + 16), x2 = Load(bytes + 32), x3 = Load(bytes + 48);
    const __m128i by64 = _mm_set_epi64x(static_cast<long long>(k[1]), static_cast<long long>(k[0]));
    for (std::size_t i = 1; i < blocks; ++i) {
        bytes += 64;
        x0 = Fold_Into(x0, by64, Load(bytes));
        x1 = Fold_Into(x1, by64, Load(bytes + 16));
        x2 = Fold_Into(x2, by64, Load(bytes + 32));
        x3 = Fold_Into(x3, by64, Load(bytes + 48));
    }
    // Then into one, 16 bytes on at a time.
    const __m128i by16 = _mm_set_epi64x(static_cast<long long>(k[3]), static_cast<long long>(k[2]));
    x1 = Fold_Into(x0, by16, x1);
    x2 = Fold_Into(x1, by16, x2);
    x3 = Fold_Into(x2, by16, x3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x3);
}
#else
void Fold(std::uint32_t, const std::uint8_t*, std::size_t, const Constants&, std::uint8_t*) {}
#endif

}  // namespace Crc_Fold
