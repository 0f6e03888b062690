// Bindings to the three Plemondra operations the record decoder uses.
// Each has its own slot, empty at start and filled at its first successful
// call. A failed load or lookup calls nothing, returns false and leaves the
// slot empty, so the next call tries again.
#ifndef TARVOSS_API_SUPPORT_H
#define TARVOSS_API_SUPPORT_H

#include <cstdint>
#include <string>

namespace API_Support {

bool BYTENot(std::uint8_t value, std::uint8_t& complement);
bool Byte_To_Int16(const void* source, void* destination);
bool Int16_To_Byte(const void* source, void* destination);

// Why the last load or lookup failed, as the system says it, with the
// library's file: "libPlemondra.so: cannot open shared object file: No such
// file or directory". Empty until one failed.
std::string Last_Failure();

namespace Testing {
// The file name (or path) that bindings load from now on; also empties the slots.
void Use_Library(std::u8string file_name);
// The platform's own library name: libPlemondra.so or Plemondra.dll.
std::u8string Default_Library();
void Empty_Slots();
}  // namespace Testing

}  // namespace API_Support

#endif
