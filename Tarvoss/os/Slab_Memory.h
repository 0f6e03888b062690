// Memory for the image's slabs: large ones are asked to be backed by huge
// pages where the system has them, so a large image takes a few page
// faults rather than one every 4 KiB.
#ifndef TARVOSS_SLAB_MEMORY_H
#define TARVOSS_SLAB_MEMORY_H

#include <cstddef>

namespace Slab_Memory {

// Untouched memory for bytes (suitably aligned for any object); throws
// std::bad_alloc when there is none.
void* Allocate(std::size_t bytes);
void Release(void* memory) noexcept;

struct Releaser {
    void operator()(void* memory) const noexcept { Release(memory); }
};

}  // namespace Slab_Memory

#endif
