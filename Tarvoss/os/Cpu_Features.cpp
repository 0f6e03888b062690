#include "Cpu_Features.h"

namespace Cpu_Features {

bool Has(Feature feature) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool sse2 = __builtin_cpu_supports("sse2");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool clmul = __builtin_cpu_supports("pclmul") && sse2;
    switch (feature) {
        case Feature::sse2: return sse2;
        case Feature::avx2: return avx2;
        case Feature::clmul: return clmul;
    }
#else
    (void)feature;
#endif
    return false;
}

}  // namespace Cpu_Features
