// What this processor runs, found once: every vector path asks here, and
// falls back to its portable one where the answer, or the build, says no.
#ifndef TARVOSS_CPU_FEATURES_H
#define TARVOSS_CPU_FEATURES_H

namespace Cpu_Features {

enum class Feature {
    sse2,   // 16-byte vectors
    avx2,   // 32-byte vectors
    clmul,  // carry-less multiplication (PCLMULQDQ), with AVX
    wide_clmul,  // the same on 64-byte vectors (VPCLMULQDQ), with AVX-512 F and BW
};

bool Has(Feature feature);

}  // namespace Cpu_Features

#endif
