#include "Image.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

using Written_Bits::Word;
constexpr std::uint64_t kBlock = Paged_Bytes::kBlock;

// An offset within one block or the window's image: small, whatever the addresses.
std::size_t Small_Offset(std::uint64_t distance) { return static_cast<std::size_t>(distance); }

// A record's bytes (at most 255) in fixed-size moves, overlapping at the
// end, and never a call: a call on the placing path would cost every
// record the registers saved for it.
[[gnu::always_inline]] inline void Copy(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
    const auto move = [&](std::size_t at, auto width) {
        std::uint8_t bytes[decltype(width)::value];
        std::memcpy(bytes, from + at, sizeof bytes);
        std::memcpy(to + at, bytes, sizeof bytes);
    };
    using Sixteen = std::integral_constant<std::size_t, 16>;
    if (size >= 16) {
        for (std::size_t at = 0; at + 16 < size; at += 16) {
            move(at, Sixteen{});
            asm("" ::: "memory");  // kept a loop of moves, not made a call to memcpy
        }
        move(size - 16, Sixteen{});
    } else if (size >= 8) {
        move(0, std::integral_constant<std::size_t, 8>{});
        move(size - 8, std::integral_constant<std::size_t, 8>{});
    } else if (size >= 4) {
        move(0, std::integral_constant<std::size_t, 4>{});
        move(size - 4, std::integral_constant<std::size_t, 4>{});
    } else {
        for (std::size_t at = 0; at < size; ++at) to[at] = from[at];
    }
}

}  // namespace

Image::Image(Addressing addressing, std::uint8_t fill) : addressing_(addressing), fill_(fill), blocks_(fill) {
    if (addressing_ == Addressing::sixteen_bit) {
        // Left as they come: both are set up to the end as the end grows.
        whole_ = std::make_unique_for_overwrite<std::uint8_t[]>(kLargestSixteenBit);
        written_ = std::make_unique_for_overwrite<Written_Bits::Word[]>(Written_Bits::Words_For(kLargestSixteenBit));
    }
}

Image::Outcome Image::Place(std::uint64_t address, std::span<const std::uint8_t> data) {
    return addressing_ == Addressing::sixteen_bit ? Place_Sixteen_Bit(static_cast<std::uint32_t>(address), data)
                                                  : Place_Extended(address, data);
}

[[gnu::always_inline]] inline Image::Outcome Image::Place_Sixteen_Bit(std::uint32_t address, std::span<const std::uint8_t> data) {
    const std::size_t end = address + data.size();
    // Only below the end so far can a byte have been written; usually the
    // record lies above it and nothing needs checking.
    if (address < end_) {
        const std::size_t checked_end = std::min<std::size_t>(end, end_);
        const std::size_t at = Written_Bits::First_Conflict(whole_.get(), written_.get(), address, checked_end, data.data());
        if (at < checked_end) {
            conflict_address_ = at;
            return Outcome::conflict;
        }
    }
    if (end > end_) {
        // Fill up to the record, which writes the rest; the map's new words cleared.
        if (address > end_) std::memset(whole_.get() + end_, fill_, address - end_);
        const std::size_t words = Written_Bits::Words_For(end_), needed = Written_Bits::Words_For(end);
        if (needed > words) std::memset(written_.get() + words, 0, (needed - words) * sizeof(Written_Bits::Word));
    }
    Copy(whole_.get() + address, data.data(), data.size());
    Written_Bits::Set(written_.get(), address, end);
    // A record with no bytes still reaches its address: the gap up to it is fill.
    end_ = std::max<std::uint32_t>(end_, static_cast<std::uint32_t>(end));
    return Outcome::placed;
}

template <Image::Clear_Path kPath>
inline bool Image::Place_Clear(std::uint64_t address, std::span<const std::uint8_t> data) {
    constexpr bool kHot = kPath == Clear_Path::above_in_last_block;
    const std::size_t from = Small_Offset(address % kBlock);
    const std::uint64_t end = address + data.size();
    // Above all before it (or, off the hot path, below all), nothing in its
    // way can be written yet.
    const bool clear = address >= highest_end_ || (!kHot && end <= lowest_);
    if (!clear || from + data.size() > kBlock || data.empty()) return false;
    Paged_Bytes::Block* block = kHot ? blocks_.Last(address / kBlock) : &blocks_.Get(address / kBlock);
    if (!block) return false;
    Written_Bits::Set(block->written, from, from + data.size());
    bytes_ += data.size();
    lowest_ = std::min(lowest_, address);
    highest_end_ = kHot ? end : std::max(highest_end_, end);
    // Last: nothing is needed after a call to copy a long record.
    Copy(block->bytes + from, data.data(), data.size());
    return true;
}

inline bool Image::Repeats_Sixteen_Bit(std::uint16_t address, std::span<const std::uint8_t> data) const {
    const std::size_t end = std::size_t{address} + data.size();
    if (end > end_ || data.size() < 16 || data.size() > 32) return false;
    if (!Written_Bits::All_Set(written_.get(), address, end)) return false;
    const std::uint8_t* here = whole_.get() + address;
    return std::memcmp(here, data.data(), 16) == 0 && std::memcmp(here + data.size() - 16, data.data() + data.size() - 16, 16) == 0;
}

inline void Image::Append_Sixteen_Bit(std::span<const std::uint8_t> data) {
    const std::size_t end = end_ + data.size();
    // The map's words past the end so far are not cleared yet: cleared
    // here, with no call to cost this path its registers.
    const std::size_t first = Written_Bits::Words_For(end_), needed = Written_Bits::Words_For(end);
    for (std::size_t w = first; w < needed; ++w) {
        written_[w] = 0;
        asm("" ::: "memory");  // kept a loop, not made a call to memset
    }
    Written_Bits::Set(written_.get(), end_, end);
    std::uint8_t* const to = whole_.get() + end_;
    end_ = static_cast<std::uint32_t>(end);
    Copy(to, data.data(), data.size());
}

inline Image::Outcome Image::Place_Extended(std::uint64_t address, std::span<const std::uint8_t> data) {
    if (Place_Clear<Clear_Path::outside_any_block>(address, data) || data.empty()) return Outcome::placed;
    return Place_Checked(address, address + data.size(), data);
}

Image::Outcome Image::Place_Checked(std::uint64_t address, std::uint64_t end, std::span<const std::uint8_t> data) {
    // A record within one block, over bytes none written yet (records out
    // of order, mostly): one lookup, and nothing to compare or count.
    const std::size_t first = Small_Offset(address % kBlock);
    if (first + data.size() <= kBlock) {
        Paged_Bytes::Block& block = blocks_.Get(address / kBlock);
        if (Written_Bits::None_Set(block.written, first, first + data.size())) {
            Written_Bits::Set(block.written, first, first + data.size());
            bytes_ += data.size();
            lowest_ = std::min(lowest_, address);
            highest_end_ = std::max(highest_end_, end);
            Copy(block.bytes + first, data.data(), data.size());
            return Outcome::placed;
        }
    }
    // Checked against every block it reaches before anything is placed.
    if (address < highest_end_ && end > lowest_) {
        for (std::uint64_t at = address; at < end;) {
            const std::uint64_t block_end = std::min(end, (at / kBlock + 1) * kBlock);
            if (const Paged_Bytes::Block* block = blocks_.Find(at / kBlock)) {
                const std::size_t from = Small_Offset(at % kBlock), to = from + Small_Offset(block_end - at);
                const std::size_t i =
                    Written_Bits::First_Conflict(block->bytes, block->written, from, to, data.data() + Small_Offset(at - address));
                if (i < to) {
                    conflict_address_ = at + i - from;
                    return Outcome::conflict;
                }
            }
            at = block_end;
        }
    }

    for (std::uint64_t at = address; at < end;) {
        const std::uint64_t block_end = std::min(end, (at / kBlock + 1) * kBlock);
        Paged_Bytes::Block& block = blocks_.Get(at / kBlock);
        const std::size_t from = Small_Offset(at % kBlock), to = from + Small_Offset(block_end - at);
        Copy(block.bytes + from, data.data() + Small_Offset(at - address), to - from);
        bytes_ += Written_Bits::Set_Counting_New(block.written, from, to);
        at = block_end;
    }
    lowest_ = std::min(lowest_, address);
    highest_end_ = std::max(highest_end_, end);
    return Outcome::placed;
}

bool Image::Data(std::uint64_t line, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t> data,
                 Conversion_Failure& failure) {
    // This runs once a record. The usual one lies above all before it (in
    // the window's image, under the same base): placed on the spot, with
    // nothing to check; the rest goes the long way.
    if (addressing_ == Addressing::extended) {
        // Only into the block used last: making one is a call, and any
        // call here would cost every record the registers it saves.
        if (Place_Clear<Clear_Path::above_in_last_block>(std::uint64_t{base} + address, data)) return true;
    } else if (address == end_ && has_base_ && base == base_) {
        Append_Sixteen_Bit(data);
        return true;
    } else if (has_base_ && base == base_ && Repeats_Sixteen_Bit(address, data)) {
        // A record repeating what is there: nothing to do, and no frame
        // for the checked path set up.
        return true;
    }
    return Data_Checked(line, base, address, data, failure);
}

bool Image::Data_Checked(std::uint64_t line, std::uint32_t base, std::uint16_t address,
                         std::span<const std::uint8_t> data, Conversion_Failure& failure) {
    if (addressing_ == Addressing::sixteen_bit) {
        // A record without bytes places nothing, so it lies under any base.
        if (!data.empty()) {
            if (!has_base_) {
                base_ = base;
                has_base_ = true;
                base_type_ = base == 0 ? std::int16_t{0} : last_base_type_;
            } else if (base != base_) {
                return Other_Base(line, base, address, failure);
            }
        }
        if (Place_Sixteen_Bit(address, data) == Outcome::placed) return true;
        if (overlap_ != Overlap::error) {
            Place_Deciding(address, data);
            return true;
        }
    } else if (Place_Extended(std::uint64_t{base} + address, data) == Outcome::placed) {
        return true;
    } else if (overlap_ != Overlap::error) {
        Place_Deciding(std::uint64_t{base} + address, data);
        return true;
    }
    return Conflicting(line, failure);
}

Image::Outcome Image::Place_By_Rule(std::uint64_t address, std::span<const std::uint8_t> data) {
    if (Place(address, data) == Outcome::placed) return Outcome::placed;
    if (overlap_ == Overlap::error) return Outcome::conflict;
    Place_Deciding(address, data);
    return Outcome::placed;
}

void Image::Overwrite(std::uint64_t address, std::span<const std::uint8_t> data) {
    const Overlap rule = std::exchange(overlap_, Overlap::replace);
    auto decided = std::exchange(decided_, {});
    Place_By_Rule(address, data);
    overlap_ = rule;
    decided_ = std::move(decided);
}

void Image::Place_Deciding(std::uint64_t address, std::span<const std::uint8_t> data) {
    const auto decided = [this](std::uint64_t at) {
        if (!decided_.empty() && decided_.back().end == at) decided_.back().end = at + 1;
        else decided_.push_back({at, at + 1});
    };
    if (addressing_ == Addressing::sixteen_bit) {
        // Past the end so far nothing was written: that part places as ever.
        const std::size_t below = Small_Offset(std::min<std::uint64_t>(address + data.size(), end_) - address);
        for (std::size_t i = 0; i < below; ++i) {
            const std::size_t at = Small_Offset(address) + i;
            const bool written = Written_Bits::Next(written_.get(), at, at + 1, true) == at;
            if (written && whole_[at] != data[i]) {
                decided(at);
                if (overlap_ == Overlap::keep_first) continue;
            }
            whole_[at] = data[i];
            Written_Bits::Set(written_.get(), at, at + 1);
        }
        if (below < data.size()) Place_Sixteen_Bit(static_cast<std::uint32_t>(address + below), data.subspan(below));
        return;
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::uint64_t at = address + i;
        Paged_Bytes::Block& block = blocks_.Get(at / kBlock);
        const std::size_t k = Small_Offset(at % kBlock);
        const bool written = Written_Bits::Next(block.written, k, k + 1, true) == k;
        if (written && block.bytes[k] != data[i]) {
            decided(at);
            if (overlap_ == Overlap::keep_first) continue;
        }
        block.bytes[k] = data[i];
        bytes_ += Written_Bits::Set_Counting_New(block.written, k, k + 1);
    }
    lowest_ = std::min(lowest_, address);
    highest_end_ = std::max(highest_end_, address + data.size());
}

bool Image::Other_Base(std::uint64_t line, std::uint32_t base, std::uint16_t address, Conversion_Failure& failure) const {
    failure.kind = Failure_Kind::segment_mismatch;
    failure.line = line;
    failure.address = std::uint64_t{base} + address;
    failure.record_base = base;
    failure.image_base = base_;
    return false;
}

bool Image::Conflicting(std::uint64_t line, Conversion_Failure& failure) const {
    failure.kind = Failure_Kind::conflicting_data;
    failure.line = line;
    failure.address = conflict_address_;
    return false;
}

Image_Span Image::Extent() const {
    if (addressing_ == Addressing::sixteen_bit) return {0, end_};
    if (bytes_ == 0) return {};
    return {lowest_, highest_end_};
}

Image_Span Image::Data_Span() const {
    if (addressing_ == Addressing::extended) return Extent();
    const std::size_t first = Written_Bits::Next(written_.get(), 0, end_, true);
    if (first == end_) return {};
    return {first, Written_Bits::End_Of_Last(written_.get(), first, end_)};
}

template <typename Take>
void Image::For_Each_Run(std::uint64_t start, std::uint64_t end, Take&& take) const {
    start = std::max(start, lowest_);
    end = std::min(end, highest_end_);
    if (start >= end) return;
    blocks_.For_Each(start / kBlock, (end - 1) / kBlock, [&](std::uint64_t number, const Paged_Bytes::Block& block) {
        const std::uint64_t base = number * kBlock;
        const std::size_t from = Small_Offset(std::max(start, base) - base);
        const std::size_t to = Small_Offset(std::min(end, base + kBlock) - base);
        for (std::size_t i = Written_Bits::Next(block.written, from, to, true); i < to;) {
            const std::size_t run_end = Written_Bits::Next(block.written, i, to, false);
            take(base + i, base + run_end);
            i = Written_Bits::Next(block.written, run_end, to, true);
        }
        return true;
    });
}

std::uint64_t Image::Written_Between(std::uint64_t start, std::uint64_t end) const {
    if (addressing_ == Addressing::sixteen_bit) {
        end = std::min<std::uint64_t>(end, end_);
        if (start >= end) return 0;
        return Written_Bits::Count(written_.get(), Small_Offset(start), Small_Offset(end));
    }
    std::uint64_t count = 0;
    For_Each_Run(start, end, [&count](std::uint64_t from, std::uint64_t to) { count += to - from; });
    return count;
}

std::vector<Image_Region> Image::Regions(Image_Span within) const {
    if (addressing_ == Addressing::sixteen_bit) {
        // One region: the whole image.
        const Image_Span span{std::max<std::uint64_t>(within.start, 0), std::min<std::uint64_t>(within.end, end_)};
        if (span.Size() == 0) return {};
        return {{span, Written_Between(span.start, span.end)}};
    }
    std::vector<Image_Region> regions;
    For_Each_Run(within.start, within.end, [&regions](std::uint64_t from, std::uint64_t to) {
        if (regions.empty() || from - regions.back().span.end >= kRegionGap) regions.push_back({{from, from}, 0});
        regions.back().span.end = to;
        regions.back().bytes += to - from;
    });
    return regions;
}

std::uint64_t Image::Bytes_Outside(Image_Span span) const {
    // The usual case, an image not cropped, without counting.
    const Image_Span extent = Extent();
    if (span.start <= extent.start && span.end >= extent.end) return 0;
    const std::uint64_t all = addressing_ == Addressing::sixteen_bit ? Written_Between(0, end_) : bytes_;
    return all - Written_Between(span.start, span.end);
}

bool Image::For_Each_Piece(Image_Span span, const Piece_Handler& take) const {
    if (addressing_ == Addressing::sixteen_bit) {
        // Within the image's at most 65,790 bytes from here on.
        if (span.start >= end_) return true;
        const auto start = static_cast<std::size_t>(span.start);
        const auto end = static_cast<std::size_t>(std::min<std::uint64_t>(span.end, end_));
        return take(span.start, std::span(whole_.get() + start, end - start));
    }
    const std::uint64_t start = std::max(span.start, lowest_);
    const std::uint64_t end = std::min(span.end, highest_end_);
    if (start >= end) return true;
    return blocks_.For_Each(start / kBlock, (end - 1) / kBlock,
                            [&](std::uint64_t number, const Paged_Bytes::Block& block) {
                                const std::uint64_t base = number * kBlock;
                                const std::uint64_t from = std::max(start, base);
                                const std::uint64_t to = std::min(end, base + kBlock);
                                return take(from, std::span(block.bytes).subspan(Small_Offset(from - base), Small_Offset(to - from)));
                            });
}

bool Image::For_Each_Data(Image_Span span, const Piece_Handler& take) const {
    if (addressing_ == Addressing::sixteen_bit) {
        const std::size_t end = Small_Offset(std::min<std::uint64_t>(span.end, end_));
        const Written_Bits::Word* words = written_.get();
        for (std::size_t at = Written_Bits::Next(words, Small_Offset(std::min<std::uint64_t>(span.start, end)), end, true);
             at < end;) {
            const std::size_t run_end = Written_Bits::Next(words, at, end, false);
            if (!take(at, std::span(whole_.get() + at, run_end - at))) return false;
            at = Written_Bits::Next(words, run_end, end, true);
        }
        return true;
    }
    bool going = true;
    For_Each_Run(span.start, span.end, [&](std::uint64_t from, std::uint64_t to) {
        if (!going) return;
        const Paged_Bytes::Block* block = blocks_.Find(from / kBlock);
        going = take(from, std::span(block->bytes + Small_Offset(from % kBlock), Small_Offset(to - from)));
    });
    return going;
}


void Image::Other_Record(std::uint64_t line, std::int16_t type, std::span<const std::uint8_t> data) {
    constexpr std::int16_t kStartSegmentAddress = 3, kStartLinearAddress = 5;
    if (type == 2 || type == 4) last_base_type_ = type;
    if ((type != kStartSegmentAddress && type != kStartLinearAddress) || data.size() != 4) return;
    Start_Address start;
    start.type = type;
    std::copy(data.begin(), data.end(), start.bytes);
    if (start_line_ != 0 && start_ && *start_ != start) {
        start_changes_.push_back({line, start_line_, start, *start_});
        if (overlap_ == Overlap::keep_first) return;
    }
    start_ = start;
    start_line_ = line;
}

std::uint64_t Image::Exclude(Image_Span span) {
    if (addressing_ == Addressing::sixteen_bit) {
        const std::size_t from = Small_Offset(std::min<std::uint64_t>(span.start, end_));
        const std::size_t to = Small_Offset(std::min<std::uint64_t>(span.end, end_));
        if (from >= to) return 0;
        const std::size_t removed = Written_Bits::Clear_Counting(written_.get(), from, to);
        std::fill(whole_.get() + from, whole_.get() + to, fill_);
        if (to == end_) end_ = static_cast<std::uint32_t>(Written_Bits::End_Of_Last(written_.get(), 0, from));
        return removed;
    }
    std::uint64_t removed = 0;
    const std::uint64_t start = std::max(span.start, lowest_), end = std::min(span.end, highest_end_);
    if (start >= end) return 0;
    // Only the blocks records made: a wide span may hold few.
    std::vector<std::uint64_t> numbers;
    blocks_.For_Each(start / kBlock, (end - 1) / kBlock, [&](std::uint64_t number, const Paged_Bytes::Block&) {
        numbers.push_back(number);
        return true;
    });
    for (const std::uint64_t number : numbers) {
        Paged_Bytes::Block& block = blocks_.Get(number);
        const std::uint64_t base = number * kBlock;
        const std::size_t from = Small_Offset(std::max(start, base) - base), to = Small_Offset(std::min(end, base + kBlock) - base);
        removed += Written_Bits::Clear_Counting(block.written, from, to);
        std::fill(block.bytes + from, block.bytes + to, fill_);
    }
    bytes_ -= removed;
    // Where the data left lie now.
    std::uint64_t lowest = ~std::uint64_t{0}, highest_end = 0;
    For_Each_Run(0, ~std::uint64_t{0}, [&](std::uint64_t from, std::uint64_t to) {
        lowest = std::min(lowest, from);
        highest_end = std::max(highest_end, to);
    });
    lowest_ = lowest;
    highest_end_ = highest_end;
    return removed;
}
