// A 32-bit CRC's bulk by carry-less multiplication where the CPU has it:
// lanes of 16 bytes, each moved on past the bytes after it and added to
// them, so that what is left of any length is 16 bytes whose CRC from a
// zero register is the CRC of them all. The lanes stay from one piece of
// the input to the next; only the end folds them into one.
#ifndef TARVOSS_CRC_FOLD_H
#define TARVOSS_CRC_FOLD_H

#include <cstddef>
#include <cstdint>

namespace Crc_Fold {

// How the bytes enter the register: least significant bit first
// (reflected), most significant first, or most significant first with each
// 32-bit little-endian word's bytes taken from the top.
enum class Order { reflected, msb_first, msb_first_words };

// PCLMULQDQ on four 16-byte lanes, 64 bytes a step (in AVX's encoding,
// which reads the bytes as it adds them); VPCLMULQDQ on sixteen (four
// 64-byte vectors), 256 bytes a step.
enum class Kernel { none, clmul, wide };
// The widest this processor and this build run.
Kernel Best();
constexpr std::size_t Step_Of(Kernel kernel) { return kernel == Kernel::wide ? 256 : 64; }

// The powers of x modulo the polynomial that move a lane on by a step, by
// 64 bytes and by 16 bytes, as each order multiplies by them.
struct Constants {
    std::uint64_t by_step[2];
    std::uint64_t by_64[2];
    std::uint64_t by_16[2];
};
Constants Constants_For(std::uint32_t poly, Order order, Kernel kernel);

struct alignas(64) Lanes {
    std::uint8_t bytes[256];
};

// One kernel for one order, chosen once.
struct Calls {
    // The lanes from a first step of bytes, the register r (in the order's
    // place: the low bits when reflected, all 32 otherwise) added to its start.
    void (*start)(std::uint32_t r, const std::uint8_t* bytes, Lanes& lanes);
    // steps more steps of bytes folded in.
    void (*fold)(const Constants& constants, const std::uint8_t* bytes, std::size_t steps, Lanes& lanes);
    // The 16 bytes, in the order they enter the register (words already
    // turned round), whose CRC from a zero register is that of everything folded.
    void (*finish)(const Constants& constants, const Lanes& lanes, std::uint8_t* out);
};
// For a kernel this processor runs (not none).
Calls Calls_For(Kernel kernel, Order order);

}  // namespace Crc_Fold

#endif
