/*
 * Keeps the image as one byte array with a bit map of the bytes written. Appended bytes may lie
 * between marked_ and end_ with their bits not yet set, so the methods that read the map call Mark
 * first, even the const ones. Map and bytes hold something meaningful only up to end_, and ranges
 * from callers are cut to it.
 */
#include "Window_Store.h"

#include <cstring>

Window_Store::Window_Store(std::uint8_t fill, bool used) : fill_(fill) {
    if (!used) return;
    whole_ = std::make_unique_for_overwrite<std::uint8_t[]>(kLargest);
    written_ = std::make_unique_for_overwrite<Written_Bits::Word[]>(Written_Bits::Words_For(kLargest));
}

// With marked_ at 20 and end_ at 150, one word is in use and three are needed: words 1 and 2 are
// cleared, then bits 20 to 149 set.
void Window_Store::Mark_Appended() const {
    // Bits at and past marked_ in its word are still clear, as they lay past the end when it was cleared.
    const std::size_t words = Written_Bits::Words_For(marked_), needed = Written_Bits::Words_For(end_);
    if (needed > words) std::memset(written_.get() + words, 0, (needed - words) * sizeof(Written_Bits::Word));
    Written_Bits::Set(written_.get(), marked_, end_);
    marked_ = end_;
}

void Window_Store::Place_Deciding(std::uint32_t address, std::span<const std::uint8_t> data, bool keep_first,
                                  const std::function<void(std::uint64_t at)>& decided) {
    Mark();
    // Past the end so far nothing was written: that part places as ever.
    const std::size_t below = Small_Offset(std::min<std::uint64_t>(std::uint64_t{address} + data.size(), end_) - address);
    for (std::size_t i = 0; i < below; ++i) {
        const std::size_t at = address + i;
        const bool written = Written_Bits::Next(written_.get(), at, at + 1, true) == at;
        if (written && whole_[at] != data[i]) {
            decided(at);
            if (keep_first) continue;
        }
        whole_[at] = data[i];
        Written_Bits::Set(written_.get(), at, at + 1);
    }
    // This part starts exactly at end_, where Place checks for no conflict, so its result can be
    // dropped.
    if (below < data.size()) Place(static_cast<std::uint32_t>(address + below), data.subspan(below));
}

Image_Span Window_Store::Data_Span() const {
    Mark();
    // A record with no bytes can push end_ past the last byte written, so the data's end is
    // searched for in the map.
    const std::size_t first = Written_Bits::Next(written_.get(), 0, end_, true);
    if (first == end_) return {};
    return {first, Written_Bits::End_Of_Last(written_.get(), first, end_)};
}

std::uint64_t Window_Store::Written_Between(std::uint64_t start, std::uint64_t end) const {
    Mark();
    end = std::min<std::uint64_t>(end, end_);
    if (start >= end) return 0;
    return Written_Bits::Count(written_.get(), Small_Offset(start), Small_Offset(end));
}

std::uint64_t Window_Store::Exclude(Image_Span span) {
    Mark();
    const std::size_t from = Small_Offset(std::min<std::uint64_t>(span.start, end_));
    const std::size_t to = Small_Offset(std::min<std::uint64_t>(span.end, end_));
    if (from >= to) return 0;
    const std::size_t removed = Written_Bits::Clear_Counting(written_.get(), from, to);
    // For_Each_Piece hands out these bytes without a look at the map, so they must read as fill
    // again.
    std::fill(whole_.get() + from, whole_.get() + to, fill_);
    // With data at [0, 10) and [50, 60), excluding [50, 60) brings both back to 10.
    if (to == end_) end_ = marked_ = static_cast<std::uint32_t>(Written_Bits::End_Of_Last(written_.get(), 0, from));
    return removed;
}
