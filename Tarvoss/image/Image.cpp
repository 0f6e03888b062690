#include "Image.h"

#include <algorithm>
#include <iterator>

namespace {

// A distance within one run or one record: small, whatever the addresses.
std::size_t Near(std::uint64_t distance) { return static_cast<std::size_t>(distance); }

}  // namespace

Image::Image(Addressing addressing, std::uint8_t fill) : addressing_(addressing), fill_(fill) {
    if (addressing_ == Addressing::sixteen_bit) {
        whole_.assign(kLargestSixteenBit, fill);
        written_.assign(kLargestSixteenBit, 0);
    }
}

Image::Image(Image&& other) noexcept
    : addressing_(other.addressing_),
      fill_(other.fill_),
      conflict_address_(other.conflict_address_),
      bytes_(other.bytes_),
      whole_(std::move(other.whole_)),
      written_(std::move(other.written_)),
      end_(other.end_),
      base_(other.base_),
      runs_(std::move(other.runs_)) {}

Image::Outcome Image::Place(std::uint64_t address, std::span<const std::uint8_t> data) {
    return addressing_ == Addressing::sixteen_bit ? Place_Sixteen_Bit(static_cast<std::uint32_t>(address), data)
                                                  : Place_Extended(address, data);
}

inline Image::Outcome Image::Place_Sixteen_Bit(std::uint32_t address, std::span<const std::uint8_t> data) {
    const std::size_t below = address < end_ ? std::min<std::size_t>(end_ - address, data.size()) : 0;
    for (std::size_t i = 0; i < below; ++i) {
        const std::size_t at = address + i;
        if (written_[at] && whole_[at] != data[i]) {
            conflict_address_ = at;
            return Outcome::conflict;
        }
    }
    std::copy(data.begin(), data.end(), whole_.begin() + static_cast<std::ptrdiff_t>(address));
    std::fill_n(written_.begin() + static_cast<std::ptrdiff_t>(address), data.size(), std::uint8_t{1});
    // A record with no bytes still reaches its address: the gap up to it is fill.
    end_ = std::max<std::uint32_t>(end_, address + static_cast<std::uint32_t>(data.size()));
    return Outcome::placed;
}

Image::Runs::const_iterator Image::First_Ending_Above(std::uint64_t address) const {
    auto run = runs_.upper_bound(address);
    if (run != runs_.begin() && End_Of(std::prev(run)) > address) --run;
    return run;
}

Image::Outcome Image::Place_Extended(std::uint64_t address, std::span<const std::uint8_t> data) {
    if (data.empty()) return Outcome::placed;
    const std::uint64_t end = address + data.size();

    // Straight on from the last record, as most files go.
    if (last_ != runs_.end() && End_Of(last_) == address && last_->second.size() + data.size() <= kLongestRun) {
        const auto next = std::next(last_);
        if (next == runs_.end() || next->first >= end) {
            last_->second.insert(last_->second.end(), data.begin(), data.end());
            bytes_ += data.size();
            return Outcome::placed;
        }
    }

    // Checked against every run it overlaps before anything is placed.
    const auto first = First_Ending_Above(address);
    for (auto run = first; run != runs_.end() && run->first < end; ++run) {
        const std::uint64_t from = std::max(address, run->first);
        const std::uint64_t to = std::min(end, End_Of(run));
        for (std::uint64_t at = from; at < to; ++at) {
            if (run->second[Near(at - run->first)] != data[Near(at - address)]) {
                conflict_address_ = at;
                return Outcome::conflict;
            }
        }
    }

    // The pieces no run covers become runs of their own.
    std::uint64_t at = address;
    for (auto run = first; at < end;) {
        const std::uint64_t piece_end = run == runs_.end() ? end : std::min(end, run->first);
        if (at < piece_end) {
            const auto piece = data.subspan(Near(at - address), Near(piece_end - at));
            last_ = runs_.emplace_hint(run, at, std::vector<std::uint8_t>(piece.begin(), piece.end()));
            bytes_ += piece.size();
        }
        if (run == runs_.end()) break;
        at = std::max(at, End_Of(run));
        ++run;
    }
    return Outcome::placed;
}

bool Image::Data(std::uint64_t line, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t> data,
                 Conversion_Failure& failure) {
    // Each addressing's own call straight away: this runs once a record.
    if (addressing_ == Addressing::sixteen_bit) {
        // A record without bytes places nothing, so it lies under any base.
        if (!data.empty()) {
            if (!base_) base_ = base;
            if (*base_ != base) {
                failure.kind = Convert_Failure::segment_mismatch;
                failure.line = line;
                failure.address = std::uint64_t{base} + address;
                failure.record_base = base;
                failure.image_base = *base_;
                return false;
            }
        }
        if (Place_Sixteen_Bit(address, data) == Outcome::placed) return true;
    } else if (Place_Extended(std::uint64_t{base} + address, data) == Outcome::placed) {
        return true;
    }
    failure.kind = Convert_Failure::conflicting_data;
    failure.line = line;
    failure.address = conflict_address_;
    return false;
}

Image_Span Image::Extent() const {
    if (addressing_ == Addressing::sixteen_bit) return {0, end_};
    if (runs_.empty()) return {};
    return {runs_.begin()->first, End_Of(std::prev(runs_.end()))};
}

Image_Span Image::Data_Span() const {
    if (addressing_ == Addressing::extended) return Extent();
    const auto begin = written_.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(end_);
    const auto first = std::find(begin, end, std::uint8_t{1});
    if (first == end) return {};
    const auto last = std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(first), std::uint8_t{1});
    return {static_cast<std::uint64_t>(first - begin), static_cast<std::uint64_t>(last.base() - begin)};
}

std::uint64_t Image::Written_Between(std::uint64_t start, std::uint64_t end) const {
    end = std::min<std::uint64_t>(end, end_);
    if (start >= end) return 0;
    return static_cast<std::uint64_t>(std::count(written_.begin() + static_cast<std::ptrdiff_t>(start),
                                                 written_.begin() + static_cast<std::ptrdiff_t>(end), std::uint8_t{1}));
}

std::vector<Image_Region> Image::Regions(Image_Span within) const {
    if (addressing_ == Addressing::sixteen_bit) {
        // One region: the whole image.
        const Image_Span span{std::max<std::uint64_t>(within.start, 0), std::min<std::uint64_t>(within.end, end_)};
        if (span.Size() == 0) return {};
        return {{span, Written_Between(span.start, span.end)}};
    }
    std::vector<Image_Region> regions;
    for (auto run = First_Ending_Above(within.start); run != runs_.end() && run->first < within.end; ++run) {
        const Image_Span piece{std::max(within.start, run->first), std::min(within.end, End_Of(run))};
        if (regions.empty() || piece.start - regions.back().span.end >= kRegionGap) regions.push_back({piece, 0});
        regions.back().span.end = piece.end;
        regions.back().bytes += piece.Size();
    }
    return regions;
}

std::uint64_t Image::Bytes_Outside(Image_Span span) const {
    // The usual case, an image not cropped, without counting.
    const Image_Span extent = Extent();
    if (span.start <= extent.start && span.end >= extent.end) return 0;
    if (addressing_ == Addressing::sixteen_bit) return Written_Between(0, end_) - Written_Between(span.start, span.end);
    std::uint64_t inside = 0;
    for (const auto& region : Regions(span)) inside += region.bytes;
    return bytes_ - inside;
}

bool Image::For_Each_Piece(Image_Span span, const Piece_Handler& take) const {
    if (addressing_ == Addressing::sixteen_bit) {
        // Within the image's at most 65,790 bytes from here on.
        if (span.start >= end_) return true;
        const auto start = static_cast<std::size_t>(span.start);
        const auto end = static_cast<std::size_t>(std::min<std::uint64_t>(span.end, end_));
        return take(span.start, std::span(whole_).subspan(start, end - start));
    }
    for (auto run = First_Ending_Above(span.start); run != runs_.end() && run->first < span.end; ++run) {
        const std::uint64_t from = std::max(span.start, run->first);
        const std::uint64_t to = std::min(span.end, End_Of(run));
        if (!take(from, std::span(run->second).subspan(Near(from - run->first), Near(to - from)))) return false;
    }
    return true;
}
