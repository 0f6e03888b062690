/*
 * Keeps an extended image's data in the blocks of blocks_, with a mark for each byte a record
 * wrote. Placing, deciding and excluding all keep three figures in step with those marks: bytes_,
 * the count of written bytes, and lowest_ and highest_end_, the bounds of the data. Place_Checked
 * refuses a record that disagrees with earlier data, whereas Place_Deciding settles it byte by
 * byte. The queries walk runs of written bytes and change nothing.
 */
#include "Sparse_Store.h"

bool Sparse_Store::Place_Checked(std::uint64_t address, std::uint64_t end, std::span<const std::uint8_t> data) {
    // A record within one block, over bytes none written yet (records out
    // of order, mostly): one lookup, and nothing to compare or count.
    const std::size_t first = Small_Offset(address % kBlock);
    if (first + data.size() <= kBlock) {
        const Paged_Bytes::Block block = blocks_.Get(address / kBlock);
        if (Written_Bits::None_Set(block.written, first, first + data.size())) {
            // No byte here was marked, so the record's whole size counts as new.
            Written_Bits::Set(block.written, first, first + data.size());
            bytes_ += data.size();
            lowest_ = std::min(lowest_, address);
            highest_end_ = std::max(highest_end_, end);
            Copy_Record(block.bytes + first, data.data(), data.size());
            return true;
        }
    }
    // Checked against every block it reaches before anything is placed.
    if (address < highest_end_ && end > lowest_) {
        for (std::uint64_t at = address; at < end;) {
            // With blocks of 256, 32 bytes at 0x1F0 are taken as 0x1F0 to 0x200, then 0x200 to
            // 0x210.
            const std::uint64_t block_end = std::min(end, (at / kBlock + 1) * kBlock);
            // A block that does not exist holds no earlier data, so Find is enough and the check
            // makes no block.
            if (const Paged_Bytes::Block block = blocks_.Find(at / kBlock)) {
                const std::size_t from = Small_Offset(at % kBlock), to = from + Small_Offset(block_end - at);
                const std::size_t i =
                    Written_Bits::First_Conflict(block.bytes, block.written, from, to, data.data() + Small_Offset(at - address));
                if (i < to) {
                    // The index counts from the block's start: in the piece at 0x200, where from
                    // is 0, index 3 gives 0x203.
                    conflict_address_ = at + i - from;
                    return false;
                }
            }
            at = block_end;
        }
    }

    for (std::uint64_t at = address; at < end;) {
        const std::uint64_t block_end = std::min(end, (at / kBlock + 1) * kBlock);
        const Paged_Bytes::Block block = blocks_.Get(at / kBlock);
        const std::size_t from = Small_Offset(at % kBlock), to = from + Small_Offset(block_end - at);
        Copy_Record(block.bytes + from, data.data() + Small_Offset(at - address), to - from);
        // Bytes written before with the same value pass the check, so just the newly marked ones
        // are added.
        bytes_ += Written_Bits::Set_Counting_New(block.written, from, to);
        at = block_end;
    }
    lowest_ = std::min(lowest_, address);
    highest_end_ = std::max(highest_end_, end);
    return true;
}

// Calls decided for each address whose written byte differs, in ascending order; equal bytes go
// unreported. A replaced byte is already marked and so is not counted again.
void Sparse_Store::Place_Deciding(std::uint64_t address, std::span<const std::uint8_t> data, bool keep_first,
                                  const std::function<void(std::uint64_t at)>& decided) {
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::uint64_t at = address + i;
        const Paged_Bytes::Block block = blocks_.Get(at / kBlock);
        const std::size_t k = Small_Offset(at % kBlock);
        const bool written = Written_Bits::Next(block.written, k, k + 1, true) == k;
        if (written && block.bytes[k] != data[i]) {
            decided(at);
            if (keep_first) continue;
        }
        block.bytes[k] = data[i];
        bytes_ += Written_Bits::Set_Counting_New(block.written, k, k + 1);
    }
    lowest_ = std::min(lowest_, address);
    highest_end_ = std::max(highest_end_, address + data.size());
}

std::uint64_t Sparse_Store::Written_Between(std::uint64_t start, std::uint64_t end) const {
    std::uint64_t count = 0;
    For_Each_Run(start, end, [&count](std::uint64_t from, std::uint64_t to, const std::uint8_t*) { count += to - from; });
    return count;
}

std::vector<Image_Region> Sparse_Store::Regions(Image_Span within, std::uint64_t gap) const {
    std::vector<Image_Region> regions;
    For_Each_Run(within.start, within.end, [&](std::uint64_t from, std::uint64_t to, const std::uint8_t*) {
        // Compares with the end of the region before, which needs runs in ascending order. With a
        // gap of 0x10000 and a region ending at 0x100, a run at 0x10100 opens a new region, while
        // one at 0x100FF joins it. The bytes of a region leave out the holes inside it.
        if (regions.empty() || from - regions.back().span.end >= gap) regions.push_back({{from, from}, 0});
        regions.back().span.end = to;
        regions.back().bytes += to - from;
    });
    return regions;
}

std::uint64_t Sparse_Store::Exclude(Image_Span span) {
    std::uint64_t removed = 0;
    // Clipping to the data also covers an empty image: once everything is excluded, lowest_ is the
    // highest number and highest_end_ is 0, so start is not below end.
    const std::uint64_t start = std::max(span.start, lowest_), end = std::min(span.end, highest_end_);
    if (start >= end) return 0;
    // Only the blocks records made: a wide span may hold few.
    std::vector<std::uint64_t> numbers;
    // The last block is included in the walk, hence end - 1. Numbers are gathered first because
    // the walk hands out blocks for reading; the changes follow through Get.
    blocks_.For_Each(start / kBlock, (end - 1) / kBlock, [&](std::uint64_t number, Paged_Bytes::Block) {
        numbers.push_back(number);
        return true;
    });
    for (const std::uint64_t number : numbers) {
        const Paged_Bytes::Block block = blocks_.Get(number);
        const std::uint64_t base = number * kBlock;
        // Excluding 0x180 to 0x310 clears 0x80 to 0x100 of block 1, all of block 2 and 0 to 0x10
        // of block 3.
        const std::size_t from = Small_Offset(std::max(start, base) - base), to = Small_Offset(std::min(end, base + kBlock) - base);
        removed += Written_Bits::Clear_Counting(block.written, from, to);
        // Clearing marks is not enough: the old bytes would still be read where the fill byte is
        // expected.
        std::fill(block.bytes + from, block.bytes + to, fill_);
    }
    bytes_ -= removed;
    // Where the data left lie now.
    std::uint64_t lowest = ~std::uint64_t{0}, highest_end = 0;
    // Either bound may have been excluded, so both are found anew from the runs left.
    For_Each_Run(0, ~std::uint64_t{0}, [&](std::uint64_t from, std::uint64_t to, const std::uint8_t*) {
        lowest = std::min(lowest, from);
        highest_end = std::max(highest_end, to);
    });
    lowest_ = lowest;
    highest_end_ = highest_end;
    return removed;
}
