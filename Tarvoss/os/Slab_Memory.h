// Memory for the image's slabs: large ones may be asked to be backed by
// huge pages where the system has them, so an image takes a few page
// faults rather than one every 4 KiB.
#ifndef TARVOSS_SLAB_MEMORY_H
#define TARVOSS_SLAB_MEMORY_H

#include <cstddef>

namespace Slab_Memory {

// Untouched memory for bytes (suitably aligned for any object), in huge
// pages when asked and the bytes fill one; throws std::bad_alloc when
// there is none.
void* Allocate(std::size_t bytes, bool huge_pages);
void Release(void* memory) noexcept;

struct Releaser {
    void operator()(void* memory) const noexcept { Release(memory); }
};

}  // namespace Slab_Memory

#endif
