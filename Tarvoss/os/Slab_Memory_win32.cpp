#include "Slab_Memory.h"

#include <cstdlib>
#include <new>

// Large pages need a privilege a user rarely has: plain memory.
void* Slab_Memory::Allocate(std::size_t bytes, bool) {
    void* memory = std::malloc(bytes);
    if (!memory) throw std::bad_alloc();
    return memory;
}

void Slab_Memory::Release(void* memory) noexcept { std::free(memory); }
