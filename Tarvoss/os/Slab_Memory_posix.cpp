#include "Slab_Memory.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void* Slab_Memory::Allocate(std::size_t bytes, bool huge_pages) {
    void* memory = nullptr;
    if (!huge_pages || bytes < kHugePage) {
        memory = std::malloc(bytes);
        if (!memory) throw std::bad_alloc();
        return memory;
    }
    // Whole huge pages: the tail of a slab would otherwise take small ones.
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (posix_memalign(&memory, kHugePage, whole) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    (void)madvise(memory, whole, MADV_HUGEPAGE);  // a hint: without it, small pages
#endif
    return memory;
}

void Slab_Memory::Release(void* memory) noexcept { std::free(memory); }
