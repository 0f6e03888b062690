/*
 * Finds and makes the blocks of bytes and their marks through a top table, directories and pages,
 * each level indexed by its own bits of the block number. Find reads without making anything,
 * while Get_Other makes whatever level is still absent on the way down. Both leave their result in
 * last_number_ and last_, which the header's inline lookups try first, so the pointers kept there
 * rely on blocks never moving.
 */
#include "Paged_Bytes.h"

#include <algorithm>
#include <cstring>

namespace {

// Block number 0x123456 splits into top entry 0x48, page 0x345 of that directory and block 6 of
// that page.
constexpr unsigned kTopShift = 14;

}  // namespace

Paged_Bytes::Block Paged_Bytes::Find(std::uint64_t number) const {
    if (number == last_number_) return last_;
    const Page* page = Page_Of(number);
    const auto p = static_cast<unsigned>(number & ((1u << kPageBits) - 1));
    // A miss leaves the remembered block alone: remembering an empty one under this number would
    // make a later Get return it instead of making the block.
    if (!page || !((page->present >> p) & 1)) return {};
    last_number_ = number;
    last_ = {page->bytes[p]->bytes, page->marks[p]->written};
    return last_;
}

const Paged_Bytes::Page* Paged_Bytes::Page_Of(std::uint64_t number) const {
    const auto t = static_cast<std::size_t>(number >> kTopShift);
    if (t >= top_.size() || !top_[t]) return nullptr;
    const Directory& directory = *top_[t];
    const auto d = static_cast<std::size_t>((number >> kPageBits) & ((1u << kDirectoryBits) - 1));
    return Has(directory, d) ? directory.pages[d] : nullptr;
}

Paged_Bytes::Block Paged_Bytes::Get_Other(std::uint64_t number) {
    static_assert(kTopShift == kPageBits + kDirectoryBits);
    const auto t = static_cast<std::size_t>(number >> kTopShift);
    // Growing moves just the owning pointers; the directories stay where they are, so pointers
    // into them hold.
    if (t >= top_.size()) top_.resize(t + 1);
    if (!top_[t]) {
        // Its 8 KiB of page pointers are left as they come: only those its
        // marks say exist are read. Clearing them was most of the work of
        // an image of many far-apart regions.
        top_[t] = std::make_unique_for_overwrite<Directory>();
        top_[t]->present.fill(0);
    }
    Directory& directory = *top_[t];
    const auto d = static_cast<std::size_t>((number >> kPageBits) & ((1u << kDirectoryBits) - 1));
    Page*& page = directory.pages[d];
    if (!Has(directory, d)) {
        page = pages_.Make();  // its blocks valid where present says, as a directory's pages
        page->present = 0;
        directory.present[d / Written_Bits::kBits] |= Written_Bits::Word{1} << (d % Written_Bits::kBits);
    }
    const auto p = static_cast<std::size_t>(number & ((1u << kPageBits) - 1));
    if (!((page->present >> p) & 1)) {
        page->present |= std::uint32_t{1} << p;
        page->bytes[p] = bytes_.Make();
        page->marks[p] = marks_.Make();
        // Readers take unwritten bytes straight from the block, so it must hold the fill byte
        // before any record arrives.
        std::memset(page->bytes[p]->bytes, fill_, kBlock);
        std::fill(std::begin(page->marks[p]->written), std::end(page->marks[p]->written), Written_Bits::Word{0});
    }
    last_number_ = number;
    last_ = {page->bytes[p]->bytes, page->marks[p]->written};
    return last_;
}
