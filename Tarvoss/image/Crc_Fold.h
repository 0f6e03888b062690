// A reflected 32-bit CRC's bulk, 64 bytes a step by carry-less multiplication
// where the CPU has it: the bytes are folded into 16 whose CRC from a zero
// register is the CRC of them all.
#ifndef TARVOSS_CRC_FOLD_H
#define TARVOSS_CRC_FOLD_H

#include <cstddef>
#include <cstdint>

namespace Crc_Fold {

// x^544, x^480, x^160 and x^96 modulo the polynomial, each reflected and
// shifted left by one: what moves 16 bytes on by 64 and by 16.
struct Constants {
    std::uint64_t k[4];
};
Constants Constants_For(std::uint32_t poly);

bool Available();

// The register r and blocks * 64 bytes (blocks >= 1) to the 16 bytes out.
void Fold(std::uint32_t r, const std::uint8_t* bytes, std::size_t blocks, const Constants& constants, std::uint8_t* out);

}  // namespace Crc_Fold

#endif
