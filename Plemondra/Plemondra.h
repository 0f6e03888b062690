// Plemondra: stateless 8/16/32-bit bit operations.
// Every argument and result is a 32-bit value; a BYTE result's bits above
// bit 7 are undefined, HWORD and WORD results use all 32 bits.
#ifndef PLEMONDRA_H
#define PLEMONDRA_H

#include <stdint.h>

#if defined(_WIN32)
#  define PLEMONDRA_CALL __stdcall
// Exports come from Plemondra.def alone; dllexport would add decorated twins.
#  define PLEMONDRA_API
#else
#  define PLEMONDRA_CALL
#  define PLEMONDRA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

PLEMONDRA_API uint32_t PLEMONDRA_CALL BYTEAnd(uint32_t a, uint32_t b);
PLEMONDRA_API uint32_t PLEMONDRA_CALL BYTENot(uint32_t a);
PLEMONDRA_API uint32_t PLEMONDRA_CALL BYTEOr(uint32_t a, uint32_t b);
PLEMONDRA_API uint32_t PLEMONDRA_CALL BYTEShiftLeft(uint32_t value, uint32_t count);
PLEMONDRA_API uint32_t PLEMONDRA_CALL BYTEShiftRight(uint32_t value, uint32_t count);
PLEMONDRA_API uint32_t PLEMONDRA_CALL BYTEXor(uint32_t a, uint32_t b);
PLEMONDRA_API void PLEMONDRA_CALL Byte_To_Int16(const void* source, void* destination);
PLEMONDRA_API uint32_t PLEMONDRA_CALL HWORDAnd(uint32_t a, uint32_t b);
PLEMONDRA_API uint32_t PLEMONDRA_CALL HWORDNot(uint32_t a);
PLEMONDRA_API uint32_t PLEMONDRA_CALL HWORDOr(uint32_t a, uint32_t b);
PLEMONDRA_API uint32_t PLEMONDRA_CALL HWORDShiftLeft(uint32_t value, uint32_t count);
PLEMONDRA_API uint32_t PLEMONDRA_CALL HWORDShiftRight(uint32_t value, uint32_t count);
PLEMONDRA_API uint32_t PLEMONDRA_CALL HWORDXor(uint32_t a, uint32_t b);
PLEMONDRA_API void PLEMONDRA_CALL Int16_To_Byte(const void* source, void* destination);
PLEMONDRA_API uint32_t PLEMONDRA_CALL WORDAnd(uint32_t a, uint32_t b);
PLEMONDRA_API uint32_t PLEMONDRA_CALL WORDNot(uint32_t a);
PLEMONDRA_API uint32_t PLEMONDRA_CALL WORDOr(uint32_t a, uint32_t b);
PLEMONDRA_API uint32_t PLEMONDRA_CALL WORDShiftLeft(uint32_t value, uint32_t count);
PLEMONDRA_API uint32_t PLEMONDRA_CALL WORDShiftRight(uint32_t value, uint32_t count);
PLEMONDRA_API uint32_t PLEMONDRA_CALL WORDXor(uint32_t a, uint32_t b);

#ifdef __cplusplus
}
#endif

#endif
