// The extended image's bytes, in blocks of 256 made only as records reach
// them and found through a three-level table over the addresses: memory
// follows the data, whatever order the records come in. Blocks made one
// after the other lie one after the other in memory, their marks apart, so
// that an image written in order can be read in long runs.
#ifndef TARVOSS_PAGED_BYTES_H
#define TARVOSS_PAGED_BYTES_H

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "os/Slab_Memory.h"
#include "Written_Bits.h"

class Paged_Bytes {
public:
    static constexpr std::size_t kBlock = 256;
    // A block's kBlock bytes (the fill byte where none was written) and the
    // marks of those records wrote; none when bytes is nullptr.
    struct Block {
        std::uint8_t* bytes = nullptr;
        Written_Bits::Word* written = nullptr;
        explicit operator bool() const { return bytes != nullptr; }
    };

    explicit Paged_Bytes(std::uint8_t fill) : fill_(fill) {}

    // The block of the given number (its address / 256), or none. Only
    // the reading of its bytes and marks is meant.
    Block Find(std::uint64_t number) const;
    // The block, made with every byte the fill byte and none written when new.
    Block Get(std::uint64_t number) { return number == last_number_ ? last_ : Get_Other(number); }
    // The block when it is the one found or made last, or none.
    Block Last(std::uint64_t number) { return number == last_number_ ? last_ : Block{}; }

    // Every block from number first to number last, both included, in
    // address order: take(number, block), for reading. Stops at the first false.
    template <typename Take>
    bool For_Each(std::uint64_t first, std::uint64_t last, Take&& take) const;

private:
    Block Get_Other(std::uint64_t number);
    struct Page;
    const Page* Page_Of(std::uint64_t number) const;

    static constexpr unsigned kPageBits = 4;        // 16 blocks, 4 KiB
    static constexpr unsigned kDirectoryBits = 10;  // 1,024 pages, 4 MiB
    // Each level marks which of its entries exist, so that a walk over a
    // sparse image visits only what is there.
    struct Bytes {
        std::uint8_t bytes[kBlock];
    };
    struct Marks {
        Written_Bits::Word written[Written_Bits::Words_For(kBlock)];
    };
    struct Page {
        // Valid where present says.
        std::array<Bytes*, std::size_t{1} << kPageBits> bytes;
        std::array<Marks*, std::size_t{1} << kPageBits> marks;
        std::uint32_t present;
    };
    struct Directory {
        std::array<Page*, std::size_t{1} << kDirectoryBits> pages;  // valid where present says
        std::array<Written_Bits::Word, Written_Bits::Words_For(std::size_t{1} << kDirectoryBits)> present;
    };
    static bool Has(const Directory& directory, std::size_t d) {
        return (directory.present[d / Written_Bits::kBits] >> (d % Written_Bits::kBits)) & 1;
    }

    // Objects made many at a time and never freed one by one, in slabs
    // that grow fourfold up to 4 MiB: a small image stays small, a large
    // one takes few allocations (and huge pages).
    template <typename T>
    class Arena {
    public:
        T* Make() {
            if (used_ == size_) Grow();
            return current_ + used_++;
        }

    private:
        void Grow() {
            size_ = slabs_.empty() ? kFirst : std::min(size_ * 4, kLargest);
            // Huge pages up to the default size limit's worth: an image that
            // size takes a few page faults. Past it, plain pages: where memory
            // is backed lazily, as in virtual machines, fresh huge pages cost
            // more than the faults they save.
            const bool huge = taken_ < kHugeBudget;
            slabs_.emplace_back(static_cast<T*>(Slab_Memory::Allocate(size_ * sizeof(T), huge)));
            current_ = slabs_.back().get();
            taken_ += size_ * sizeof(T);
            used_ = 0;
        }
        static constexpr std::size_t kHugeBudget = std::size_t{64} << 20;
        static constexpr std::size_t kFirst = 64;
        static constexpr std::size_t kLargest = (std::size_t{4} << 20) / sizeof(T);
        std::vector<std::unique_ptr<T, Slab_Memory::Releaser>> slabs_;
        T* current_ = nullptr;  // the last slab
        std::size_t used_ = 0;
        std::size_t size_ = 0;
        std::size_t taken_ = 0;  // bytes of all slabs so far
    };

    std::uint8_t fill_;
    std::vector<std::unique_ptr<Directory>> top_;
    Arena<Page> pages_;
    Arena<Bytes> bytes_;
    Arena<Marks> marks_;
    // The block found last: a record mostly goes where the one before went.
    mutable std::uint64_t last_number_ = ~std::uint64_t{0};
    mutable Block last_;
};

template <typename Take>
bool Paged_Bytes::For_Each(std::uint64_t first, std::uint64_t last, Take&& take) const {
    constexpr unsigned kTopShift = kPageBits + kDirectoryBits;
    for (std::uint64_t t = first >> kTopShift; t <= (last >> kTopShift) && t < top_.size(); ++t) {
        const Directory* directory = top_[static_cast<std::size_t>(t)].get();
        if (!directory) continue;
        // In the first directory, from the first block's page on: a walk over a few blocks stays short.
        const std::size_t from = t == (first >> kTopShift) ? static_cast<std::size_t>(first >> kPageBits) & ((1u << kDirectoryBits) - 1) : 0;
        for (std::size_t w = from / Written_Bits::kBits; w < directory->present.size(); ++w) {
            Written_Bits::Word present = directory->present[w];
            if (w == from / Written_Bits::kBits) present &= ~Written_Bits::Word{0} << (from % Written_Bits::kBits);
            for (Written_Bits::Word pages = present; pages != 0; pages &= pages - 1) {
                const std::size_t d = w * Written_Bits::kBits + static_cast<std::size_t>(std::countr_zero(pages));
                const Page& page = *directory->pages[d];
                for (std::uint32_t blocks = page.present; blocks != 0; blocks &= blocks - 1) {
                    const auto p = static_cast<std::size_t>(std::countr_zero(blocks));
                    const std::uint64_t number = (t << kTopShift) | (std::uint64_t{d} << kPageBits) | p;
                    if (number < first) continue;
                    if (number > last) return true;
                    if (!take(number, Block{page.bytes[p]->bytes, page.marks[p]->written})) return false;
                }
            }
        }
    }
    return true;
}

#endif
