/*
 * Answers from static flags, each found by the compiler's processor checks on first use; builds
 * for other processors answer false.
 */
#include "Cpu_Features.h"

namespace Cpu_Features {

bool Has(Feature feature) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool sse2 = __builtin_cpu_supports("sse2");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool clmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("avx");
    // Rests on clmul, so it is false without PCLMULQDQ or AVX whatever else is there.
    static const bool wide_clmul = clmul && __builtin_cpu_supports("vpclmulqdq") &&
                                   __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    switch (feature) {
        case Feature::sse2: return sse2;
        case Feature::avx2: return avx2;
        case Feature::clmul: return clmul;
        case Feature::wide_clmul: return wide_clmul;
    }
#else
    (void)feature;
#endif
    return false;
}

}  // namespace Cpu_Features
