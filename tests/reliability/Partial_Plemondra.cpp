// A stand-in for Plemondra that lacks one of the three operations the
// record decoder uses (named by TARVOSS_WITHOUT_*), to see a failed lookup.
#include "Plemondra.h"

#include <cstring>

#if defined(_WIN32)
#  define PARTIAL_EXPORT __declspec(dllexport)
#else
#  define PARTIAL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

#ifndef TARVOSS_WITHOUT_BYTENOT
PARTIAL_EXPORT uint32_t PLEMONDRA_CALL BYTENot(uint32_t a) { return ~a; }
#endif

#ifndef TARVOSS_WITHOUT_BYTE_TO_INT16
PARTIAL_EXPORT void PLEMONDRA_CALL Byte_To_Int16(const void* source, void* destination) {
    std::memcpy(destination, source, 2);
}
#endif

#ifndef TARVOSS_WITHOUT_INT16_TO_BYTE
PARTIAL_EXPORT void PLEMONDRA_CALL Int16_To_Byte(const void* source, void* destination) {
    std::memcpy(destination, source, 2);
}
#endif

}
