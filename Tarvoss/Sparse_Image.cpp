/*
 * Stores scattered bytes as runs that do not overlap, keyed by start address, and reads spans of
 * them back. Data forms the full address and Place does the storing: it appends to the last run,
 * or compares the overlaps and then fills the holes. The reading methods start at
 * First_Ending_Above and walk upwards until a run begins past their span.
 */
#include "Sparse_Image.h"

#include <algorithm>
#include <iterator>

namespace {
// A distance within one run or one record: small, whatever the addresses.
std::size_t Near(std::uint64_t distance) { return static_cast<std::size_t>(distance); }
}  // namespace

// Only the run before upper_bound can reach over the address, since runs do not overlap. With a
// run from 0x100 to 0x110, address 0x108 finds that run, while 0x110 finds the one after it,
// because an end is not part of its run.
Sparse_Image::Runs::const_iterator Sparse_Image::First_Ending_Above(std::uint64_t address) const {
    auto run = runs_.upper_bound(address);
    if (run != runs_.begin() && End_Of(std::prev(run)) > address) --run;
    return run;
}

Sparse_Image::Outcome Sparse_Image::Place(std::uint64_t address, std::span<const std::uint8_t> data) {
    if (data.empty()) return Outcome::placed;
    const std::uint64_t end = address + data.size();

    // Straight on from the last record, as most files go.
    if (last_ != runs_.end() && End_Of(last_) == address && last_->second.size() + data.size() <= kLongestRun) {
        // Appending must not reach into the next run. If that run starts at 0x120, data ending at
        // 0x120 is appended, but data ending at 0x121 takes the checked path below.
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
                // Runs and bytes are visited in rising order, so the first mismatch is also the
                // lowest.
                conflict_address_ = at;
                return Outcome::conflict;
            }
        }
    }

    // The pieces no run covers become runs of their own.
    std::uint64_t at = address;
    // With a run from 0x10 to 0x20, data from 0x08 to 0x28 adds 0x08 to 0x10, skips to 0x20, then
    // adds 0x20 to 0x28.
    for (auto run = first; at < end;) {
        const std::uint64_t piece_end = run == runs_.end() ? end : std::min(end, run->first);
        if (at < piece_end) {
            const auto piece = data.subspan(Near(at - address), Near(piece_end - at));
            // Inserting into a map leaves its iterators valid, so run and last_ can still be used.
            last_ = runs_.emplace_hint(run, at, std::vector<std::uint8_t>(piece.begin(), piece.end()));
            bytes_ += piece.size();
        }
        if (run == runs_.end()) break;
        at = std::max(at, End_Of(run));
        ++run;
    }
    return Outcome::placed;
}

bool Sparse_Image::Data(std::uint64_t line, std::uint32_t base, std::uint16_t address,
                        std::span<const std::uint8_t> data, Convert_Report& failure) {
    if (Place(std::uint64_t{base} + address, data) == Outcome::placed) return true;
    failure.failure = Convert_Failure::conflicting_data;
    failure.line = line;
    failure.address = conflict_address_;
    return false;
}

Image_Span Sparse_Image::Natural() const {
    if (runs_.empty()) return {};
    return {runs_.begin()->first, End_Of(std::prev(runs_.end()))};
}

std::vector<Image_Region> Sparse_Image::Regions(Image_Span within) const {
    std::vector<Image_Region> regions;
    for (auto run = First_Ending_Above(within.start); run != runs_.end() && run->first < within.end; ++run) {
        const Image_Span piece{std::max(within.start, run->first), std::min(within.end, End_Of(run))};
        // A gap of 0xFFFF addresses is joined to the region before it; one of 0x10000 starts a new
        // region. The byte count leaves joined gaps out.
        if (regions.empty() || piece.start - regions.back().span.end >= kRegionGap)
            regions.push_back({piece, 0});
        regions.back().span.end = piece.end;
        regions.back().bytes += piece.Size();
    }
    return regions;
}

std::uint64_t Sparse_Image::Bytes_Outside(Image_Span span) const {
    std::uint64_t inside = 0;
    for (const auto& region : Regions(span)) inside += region.bytes;
    return bytes_ - inside;
}

Convert_Report Sparse_Image::Write(Image_Output& output, Image_Span span) const {
    for (auto run = First_Ending_Above(span.start); run != runs_.end() && run->first < span.end; ++run) {
        const std::uint64_t from = std::max(span.start, run->first);
        const std::uint64_t to = std::min(span.end, End_Of(run));
        const auto bytes = std::span(run->second).subspan(Near(from - run->first), Near(to - from));
        if (auto written = output.Data(from, bytes); written.failure != Convert_Failure::none) return written;
    }
    return {};
}
