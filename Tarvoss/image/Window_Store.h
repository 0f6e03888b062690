// The window's image, kept whole: from 0 up to its end so far (which never
// moves back but for an exclusion), the fill byte wherever no record wrote
// and a map of the bytes records did, in a fixed 65,790 bytes.
#ifndef TARVOSS_WINDOW_STORE_H
#define TARVOSS_WINDOW_STORE_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>

#include "Image_Span.h"
#include "Record_Copy.h"
#include "Written_Bits.h"

class Window_Store {
public:
    // A record of 255 bytes at address 0xFFFF ends there.
    static constexpr std::size_t kLargest = 0xFFFF + 255;

    // Unused, it holds nothing.
    Window_Store(std::uint8_t fill, bool used);

    std::uint32_t End() const { return end_; }
    // Checked against what records wrote before anything is placed; false
    // on a conflict, Conflict_Address then the lowest byte that disagrees.
    bool Place(std::uint32_t address, std::span<const std::uint8_t> data);
    std::uint64_t Conflict_Address() const { return conflict_address_; }
    // A record that starts where the image ends so far, placed.
    void Append(std::span<const std::uint8_t> data);
    // Whether a record of 16 to 32 bytes writes only bytes written before,
    // each with its value; false too while their marks wait (see Mark).
    bool Repeats(std::uint16_t address, std::span<const std::uint8_t> data) const;
    // Byte by byte: a byte that differs from one written is decided(at),
    // and kept when keep_first, else replaced.
    void Place_Deciding(std::uint32_t address, std::span<const std::uint8_t> data, bool keep_first,
                        const std::function<void(std::uint64_t at)>& decided);

    Image_Span Data_Span() const;
    std::uint64_t Written_Between(std::uint64_t start, std::uint64_t end) const;
    // take(address, bytes) over the span as one piece, or over the data
    // records' runs in it; stops at the first false.
    template <typename Take>
    bool For_Each_Piece(Image_Span span, Take&& take) const;
    template <typename Take>
    bool For_Each_Data(Image_Span span, Take&& take) const;
    // Data records' bytes in the span left out; how many. The end comes back
    // to after the data left when the span reached it.
    std::uint64_t Exclude(Image_Span span);

private:
    // The bytes from marked_ to the end came by Append, one record after
    // another, so all were written: their marks wait, and are set in one
    // go (the map's words past marked_ cleared) before anything reads the
    // map or places elsewhere.
    void Mark() const {
        if (marked_ != end_) Mark_Appended();
    }
    [[gnu::noinline]] void Mark_Appended() const;

    std::uint8_t fill_;
    // Left as they come: both are set up to the end as the end grows.
    std::unique_ptr<std::uint8_t[]> whole_;
    std::unique_ptr<Written_Bits::Word[]> written_;
    std::uint32_t end_ = 0;
    mutable std::uint32_t marked_ = 0;
    std::uint64_t conflict_address_ = 0;
};

// Inline: these run once a record.

[[gnu::always_inline]] inline bool Window_Store::Place(std::uint32_t address, std::span<const std::uint8_t> data) {
    Mark();
    const std::size_t end = address + data.size();
    // Only below the end so far can a byte have been written; usually the
    // record lies above it and nothing needs checking.
    if (address < end_) {
        const std::size_t checked_end = std::min<std::size_t>(end, end_);
        const std::size_t at = Written_Bits::First_Conflict(whole_.get(), written_.get(), address, checked_end, data.data());
        if (at < checked_end) {
            conflict_address_ = at;
            return false;
        }
    }
    if (end > end_) {
        // Fill up to the record, which writes the rest; the map's new words cleared.
        if (address > end_) std::memset(whole_.get() + end_, fill_, address - end_);
        const std::size_t words = Written_Bits::Words_For(end_), needed = Written_Bits::Words_For(end);
        if (needed > words) std::memset(written_.get() + words, 0, (needed - words) * sizeof(Written_Bits::Word));
    }
    Copy_Record(whole_.get() + address, data.data(), data.size());
    Written_Bits::Set(written_.get(), address, end);
    // A record with no bytes still reaches its address: the gap up to it is fill.
    end_ = std::max<std::uint32_t>(end_, static_cast<std::uint32_t>(end));
    marked_ = end_;
    return true;
}

inline void Window_Store::Append(std::span<const std::uint8_t> data) {
    // Its marks wait (see Mark): a run of records one after another is marked once.
    std::uint8_t* const to = whole_.get() + end_;
    end_ = static_cast<std::uint32_t>(end_ + data.size());
    Copy_Record(to, data.data(), data.size());
}

inline bool Window_Store::Repeats(std::uint16_t address, std::span<const std::uint8_t> data) const {
    const std::size_t end = std::size_t{address} + data.size();
    // Bytes not marked yet are left to Place, which marks them: no call here.
    if (end > marked_ || data.size() < 16 || data.size() > 32) return false;
    // 16 to 32 bits, in one word or across two: checked here, not in a call.
    const std::size_t word = address / Written_Bits::kBits, shift = address % Written_Bits::kBits;
    const Written_Bits::Word wanted = (Written_Bits::Word{1} << data.size()) - 1;
    Written_Bits::Word bits = written_[word] >> shift;
    if (shift + data.size() > Written_Bits::kBits) bits |= written_[word + 1] << (Written_Bits::kBits - shift);
    if ((bits & wanted) != wanted) return false;
    const std::uint8_t* here = whole_.get() + address;
    return std::memcmp(here, data.data(), 16) == 0 && std::memcmp(here + data.size() - 16, data.data() + data.size() - 16, 16) == 0;
}

template <typename Take>
bool Window_Store::For_Each_Piece(Image_Span span, Take&& take) const {
    // Within the image's at most 65,790 bytes from here on.
    if (span.start >= end_) return true;
    const auto start = static_cast<std::size_t>(span.start);
    const auto end = static_cast<std::size_t>(std::min<std::uint64_t>(span.end, end_));
    return take(span.start, std::span<const std::uint8_t>(whole_.get() + start, end - start));
}

template <typename Take>
bool Window_Store::For_Each_Data(Image_Span span, Take&& take) const {
    Mark();
    const std::size_t end = Small_Offset(std::min<std::uint64_t>(span.end, end_));
    const Written_Bits::Word* words = written_.get();
    for (std::size_t at = Written_Bits::Next(words, Small_Offset(std::min<std::uint64_t>(span.start, end)), end, true);
         at < end;) {
        const std::size_t run_end = Written_Bits::Next(words, at, end, false);
        if (!take(std::uint64_t{at}, std::span<const std::uint8_t>(whole_.get() + at, run_end - at))) return false;
        at = Written_Bits::Next(words, run_end, end, true);
    }
    return true;
}

#endif
