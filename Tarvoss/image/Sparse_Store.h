// The command line's extended image: only the 256-byte blocks records wrote
// into (Paged_Bytes), so that memory follows the data's size, not the
// address span nor the records' order; the bytes written, and from the
// lowest to after the highest of them.
#ifndef TARVOSS_SPARSE_STORE_H
#define TARVOSS_SPARSE_STORE_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "Image_Span.h"
#include "Paged_Bytes.h"
#include "Record_Copy.h"
#include "Written_Bits.h"

class Sparse_Store {
public:
    static constexpr std::uint64_t kBlock = Paged_Bytes::kBlock;

    explicit Sparse_Store(std::uint8_t fill) : fill_(fill), blocks_(fill) {}

    // A record within one block where no byte can be written yet, placed;
    // false for any other. The hot path, once a record: above all before
    // it and into the block used last. The other: above or below all, the
    // block made when new.
    enum class Clear_Path { above_in_last_block, outside_any_block };
    template <Clear_Path kPath>
    bool Place_Clear(std::uint64_t address, std::span<const std::uint8_t> data);
    // Checked against what records wrote before anything is placed; false
    // on a conflict, Conflict_Address then the lowest byte that disagrees.
    bool Place(std::uint64_t address, std::span<const std::uint8_t> data) {
        return Place_Clear<Clear_Path::outside_any_block>(address, data) || data.empty() ||
               Place_Checked(address, address + data.size(), data);
    }
    std::uint64_t Conflict_Address() const { return conflict_address_; }
    // Byte by byte: a byte that differs from one written is decided(at),
    // and kept when keep_first, else replaced.
    void Place_Deciding(std::uint64_t address, std::span<const std::uint8_t> data, bool keep_first,
                        const std::function<void(std::uint64_t at)>& decided);

    // From the lowest data byte to after the highest; empty without data.
    Image_Span Extent() const { return bytes_ == 0 ? Image_Span{} : Image_Span{lowest_, highest_end_}; }
    std::uint64_t Bytes() const { return bytes_; }
    std::uint64_t Written_Between(std::uint64_t start, std::uint64_t end) const;
    // The data's stretches apart by at least gap addresses no record covers, within a span.
    std::vector<Image_Region> Regions(Image_Span within, std::uint64_t gap) const;
    // take(address, bytes) over the span's blocks, or over the data records'
    // runs in it; stops at the first false.
    template <typename Take>
    bool For_Each_Piece(Image_Span span, Take&& take) const;
    template <typename Take>
    bool For_Each_Data(Image_Span span, Take&& take) const;
    // Data records' bytes in the span left out; how many. The extent is then the data left's.
    std::uint64_t Exclude(Image_Span span);

private:
    // Below the end of those before it, or across blocks: checked, then placed.
    [[gnu::noinline]] bool Place_Checked(std::uint64_t address, std::uint64_t end, std::span<const std::uint8_t> data);
    class Joined_Pieces;
    // The runs of written bytes within [start, end), in order, each within
    // a block: take(start, end, its bytes).
    template <typename Take>
    void For_Each_Run(std::uint64_t start, std::uint64_t end, Take&& take) const;

    std::uint8_t fill_;
    Paged_Bytes blocks_;
    std::uint64_t bytes_ = 0;
    std::uint64_t lowest_ = ~std::uint64_t{0};
    std::uint64_t highest_end_ = 0;
    std::uint64_t conflict_address_ = 0;
};

template <Sparse_Store::Clear_Path kPath>
inline bool Sparse_Store::Place_Clear(std::uint64_t address, std::span<const std::uint8_t> data) {
    constexpr bool kHot = kPath == Clear_Path::above_in_last_block;
    const std::size_t from = Small_Offset(address % kBlock);
    const std::uint64_t end = address + data.size();
    // Above all before it (or, off the hot path, below all), nothing in its
    // way can be written yet.
    const bool clear = address >= highest_end_ || (!kHot && end <= lowest_);
    if (!clear || from + data.size() > kBlock || data.empty()) return false;
    const Paged_Bytes::Block block = kHot ? blocks_.Last(address / kBlock) : blocks_.Get(address / kBlock);
    if (!block) return false;
    Written_Bits::Set(block.written, from, from + data.size());
    bytes_ += data.size();
    lowest_ = std::min(lowest_, address);
    highest_end_ = kHot ? end : std::max(highest_end_, end);
    // Last: nothing is needed after a call to copy a long record.
    Copy_Record(block.bytes + from, data.data(), data.size());
    return true;
}

template <typename Take>
void Sparse_Store::For_Each_Run(std::uint64_t start, std::uint64_t end, Take&& take) const {
    start = std::max(start, lowest_);
    end = std::min(end, highest_end_);
    if (start >= end) return;
    blocks_.For_Each(start / kBlock, (end - 1) / kBlock, [&](std::uint64_t number, Paged_Bytes::Block block) {
        const std::uint64_t base = number * kBlock;
        const std::size_t from = Small_Offset(std::max(start, base) - base);
        const std::size_t to = Small_Offset(std::min(end, base + kBlock) - base);
        // Mostly the whole block was written: one run, no search.
        if (from == 0 && to == kBlock ? Written_Bits::All_Words_Set<Written_Bits::Words_For(kBlock)>(block.written)
                                      : Written_Bits::All_Set(block.written, from, to)) {
            take(base + from, base + to, block.bytes + from);
            return true;
        }
        for (std::size_t i = Written_Bits::Next(block.written, from, to, true); i < to;) {
            const std::size_t run_end = Written_Bits::Next(block.written, i, to, false);
            take(base + i, base + run_end, block.bytes + i);
            i = Written_Bits::Next(block.written, run_end, to, true);
        }
        return true;
    });
}

// Pieces that follow each other in memory as in the addresses go as one.
class Sparse_Store::Joined_Pieces {
public:
    // False when take said stop.
    template <typename Take>
    bool Add(std::uint64_t address, const std::uint8_t* bytes, std::size_t size, Take& take) {
        if (size_ > 0 && address_ + size_ == address && bytes_ + size_ == bytes) {
            size_ += size;
            return true;
        }
        if (!Flush(take)) return false;
        address_ = address, bytes_ = bytes, size_ = size;
        return true;
    }
    template <typename Take>
    bool Flush(Take& take) {
        const bool going = size_ == 0 || take(address_, std::span<const std::uint8_t>(bytes_, size_));
        size_ = 0;
        return going;
    }

private:
    std::uint64_t address_ = 0;
    const std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
};

template <typename Take>
bool Sparse_Store::For_Each_Piece(Image_Span span, Take&& take) const {
    const std::uint64_t start = std::max(span.start, lowest_);
    const std::uint64_t end = std::min(span.end, highest_end_);
    if (start >= end) return true;
    Joined_Pieces pieces;
    return blocks_.For_Each(start / kBlock, (end - 1) / kBlock, [&](std::uint64_t number, Paged_Bytes::Block block) {
        const std::uint64_t base = number * kBlock;
        const std::uint64_t from = std::max(start, base);
        const std::uint64_t to = std::min(end, base + kBlock);
        return pieces.Add(from, block.bytes + Small_Offset(from - base), Small_Offset(to - from), take);
    }) && pieces.Flush(take);
}

template <typename Take>
bool Sparse_Store::For_Each_Data(Image_Span span, Take&& take) const {
    bool going = true;
    Joined_Pieces pieces;
    For_Each_Run(span.start, span.end, [&](std::uint64_t from, std::uint64_t to, const std::uint8_t* bytes) {
        if (going) going = pieces.Add(from, bytes, Small_Offset(to - from), take);
    });
    return going && pieces.Flush(take);
}

#endif
