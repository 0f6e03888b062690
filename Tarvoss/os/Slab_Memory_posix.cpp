#include "Slab_Memory.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void* Slab_Memory::Allocate(std::size_t bytes) {
    void* memory = nullptr;
    if (bytes < kHugePage) {
        memory = std::malloc(bytes);
        if (!memory) throw std::bad_alloc();
        return memory;
    }
    if (posix_memalign(&memory, kHugePage, bytes) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    (void)madvise(memory, bytes - bytes % kHugePage, MADV_HUGEPAGE);
#endif
    return memory;
}

void Slab_Memory::Release(void* memory) noexcept { std::free(memory); }
