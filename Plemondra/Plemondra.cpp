#include "Plemondra.h"

// Only count modulo 32 takes effect, whatever the width.
static inline uint32_t Shift_Count(uint32_t count) { return count & 31u; }

extern "C" {

uint32_t PLEMONDRA_CALL BYTEAnd(uint32_t a, uint32_t b) { return (a & b) & 0xFFu; }
uint32_t PLEMONDRA_CALL BYTENot(uint32_t a) { return ~a & 0xFFu; }
uint32_t PLEMONDRA_CALL BYTEOr(uint32_t a, uint32_t b) { return (a | b) & 0xFFu; }
uint32_t PLEMONDRA_CALL BYTEXor(uint32_t a, uint32_t b) { return (a ^ b) & 0xFFu; }

uint32_t PLEMONDRA_CALL BYTEShiftLeft(uint32_t value, uint32_t count) {
    return ((value & 0xFFu) << Shift_Count(count)) & 0xFFu;
}

uint32_t PLEMONDRA_CALL BYTEShiftRight(uint32_t value, uint32_t count) {
    return (value & 0xFFu) >> Shift_Count(count);
}

uint32_t PLEMONDRA_CALL WORDAnd(uint32_t a, uint32_t b) { return a & b; }
uint32_t PLEMONDRA_CALL WORDNot(uint32_t a) { return ~a; }
uint32_t PLEMONDRA_CALL WORDOr(uint32_t a, uint32_t b) { return a | b; }
uint32_t PLEMONDRA_CALL WORDXor(uint32_t a, uint32_t b) { return a ^ b; }

uint32_t PLEMONDRA_CALL WORDShiftLeft(uint32_t value, uint32_t count) {
    return value << Shift_Count(count);
}

uint32_t PLEMONDRA_CALL WORDShiftRight(uint32_t value, uint32_t count) {
    return value >> Shift_Count(count);
}

// Its own entry point: the count is read from 16 bits, though n is the same.
uint32_t PLEMONDRA_CALL HWORDShiftLeft(uint32_t value, uint32_t count) {
    return value << Shift_Count(count & 0xFFFFu);
}

// Shifts only the low half; the upper half passes through.
uint32_t PLEMONDRA_CALL HWORDShiftRight(uint32_t value, uint32_t count) {
    return (value & 0xFFFF0000u) | ((value & 0xFFFFu) >> Shift_Count(count & 0xFFFFu));
}

// Both bytes are read before either is written, so overlapping regions copy
// as if through a temporary. Byte by byte on purpose: callers fill the source
// a byte at a time, and a merged 16-bit load would stall waiting for both
// stores.
void PLEMONDRA_CALL Byte_To_Int16(const void* source, void* destination) {
    const volatile unsigned char* from = static_cast<const volatile unsigned char*>(source);
    volatile unsigned char* to = static_cast<volatile unsigned char*>(destination);
    const unsigned char low = from[0];
    const unsigned char high = from[1];
    to[0] = low;
    to[1] = high;
}

#if !defined(_WIN32)
// One entry point per pair; on Windows the export list makes the aliases.
uint32_t HWORDAnd(uint32_t a, uint32_t b) __attribute__((alias("WORDAnd")));
uint32_t HWORDNot(uint32_t a) __attribute__((alias("WORDNot")));
uint32_t HWORDOr(uint32_t a, uint32_t b) __attribute__((alias("WORDOr")));
uint32_t HWORDXor(uint32_t a, uint32_t b) __attribute__((alias("WORDXor")));
void Int16_To_Byte(const void* source, void* destination) __attribute__((alias("Byte_To_Int16")));
#endif

}
