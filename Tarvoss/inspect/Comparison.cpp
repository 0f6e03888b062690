/*
 * Reads two inputs into an image each and reports where their data differ. Compare_Files reads the
 * sides one after the other, takes the ignored spans out of both, and has Walk go through the two
 * in address order. Walk hands what it finds to Stretches, which joins neighbours of one kind and
 * adds to the result's counts as each stretch closes. The last stretch is still open when the walk
 * ends, so Walk closes it before returning.
 */
#include "Comparison.h"

#include <algorithm>
#include <cstring>

#include "Progress.h"
#include "Input_Set.h"

namespace {

constexpr std::size_t kShownBytes = 8;

using Stretch = Comparison_Result::Stretch;

// Collects stretches, joining one to the last when they meet and are alike,
// and hands on the first listed as each closes.
class Stretches {
public:
    Stretches(Comparison_Result& result, std::uint64_t listed, const Stretch_Handler& list)
        : result_(result), listed_(listed), list_(list) {}

    // Joining looks only at the stretch still open, so calls must come in address order. Differing
    // bytes at [0x10, 0x14) and then [0x14, 0x16) become one stretch, [0x10, 0x16). A change of
    // kind at the same address starts a new one.
    void Add(Stretch::Kind kind, std::uint64_t start, std::span<const std::uint8_t> first,
             std::span<const std::uint8_t> second, std::uint64_t size) {
        if (open_ && open_->kind == kind && open_->span.end == start) {
            open_->span.end += size;
        } else {
            Close();
            open_ = Stretch{kind, {start, start + size}, {}, {}};
        }
        // The limit is for the joined stretch: after pieces of 5 and 6 bytes it holds the 5 and
        // the first 3 of the 6.
        for (std::size_t i = 0; i < first.size() && open_->first.size() < kShownBytes; ++i) open_->first.push_back(first[i]);
        for (std::size_t i = 0; i < second.size() && open_->second.size() < kShownBytes; ++i)
            open_->second.push_back(second[i]);
    }

    void Close() {
        if (!open_) return;
        // Tested before the counts below go up, so Stretches() is the number closed earlier: with
        // listed_ at 2, the first two are handed on.
        if (result_.Stretches() < listed_) list_(*open_);
        const std::uint64_t size = open_->span.Size();
        switch (open_->kind) {
            case Stretch::Kind::differ: ++result_.differ_count, result_.differ_bytes += size; break;
            case Stretch::Kind::only_first: ++result_.only_first_count, result_.only_first_bytes += size; break;
            case Stretch::Kind::only_second: ++result_.only_second_count, result_.only_second_bytes += size; break;
        }
        open_.reset();
    }

private:
    Comparison_Result& result_;
    std::uint64_t listed_;
    // Held by reference, as result_ is: both must outlive this object.
    const Stretch_Handler& list_;
    std::optional<Stretch> open_;
};

// The first place from i on where a and b (of one size) differ, or their size.
std::size_t First_Difference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t i) {
    constexpr std::size_t kBlock = 256;
    while (i + kBlock <= a.size() && std::memcmp(a.data() + i, b.data() + i, kBlock) == 0) i += kBlock;
    // What is left is either a block with a difference in it or a tail shorter than a block. A
    // tail that matches takes i to the size, which is also the answer when nothing differs.
    const std::size_t end = std::min(a.size(), i + kBlock);
    if (i < end && std::memcmp(a.data() + i, b.data() + i, end - i) == 0) i = end;
    while (i < a.size() && a[i] == b[i]) ++i;
    return i;
}

// A side's data, a stretch at a time, in address order.
struct Piece {
    std::uint64_t address;
    // Not a copy: the image must stay alive and unchanged while the list is in use.
    const std::uint8_t* bytes;
    std::size_t size;
    std::uint64_t End() const { return address + size; }
};
std::vector<Piece> Pieces_Of(const Image& image) {
    std::vector<Piece> pieces;
    image.For_Each_Data({0, ~std::uint64_t{0}}, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        pieces.push_back({address, bytes.data(), bytes.size()});
        return true;
    });
    return pieces;
}

// Both sides' data side by side in one pass over each: the first side's
// walked, the second's taken from a list of its stretches as the addresses
// reach them.
void Walk(const Image& first, const Image& second, Stretches& out, Comparison_Result& result) {
    const std::vector<Piece> theirs = Pieces_Of(second);
    std::size_t k = 0;      // the second's next stretch not yet passed
    std::uint64_t done = 0;  // below it, the second's data is dealt with
    // The second's data in [done, to), where the first has none.
    const auto only_second_before = [&](std::uint64_t to) {
        // A stretch that goes on past to stays at k for later. With the second's data at [0, 100)
        // and the first's at [40, 60), the call for 40 reports [0, 40), and the last call, with
        // done at 60, reports [60, 100).
        for (; k < theirs.size() && theirs[k].address < to; ++k) {
            const std::uint64_t start = std::max(theirs[k].address, done), end = std::min(theirs[k].End(), to);
            if (start < end) out.Add(Stretch::Kind::only_second, start, {}, {}, end - start);
            if (theirs[k].End() > to) break;  // it goes on past to
        }
        done = std::max(done, to);
    };
    first.For_Each_Data({0, ~std::uint64_t{0}}, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        const std::uint64_t end = address + bytes.size();
        only_second_before(address);
        for (std::uint64_t at = address; at < end;) {
            // Nothing of the second's begins before end, so the rest of this stretch is the
            // first's alone.
            if (k == theirs.size() || theirs[k].address >= end) {
                out.Add(Stretch::Kind::only_first, at, {}, {}, end - at);
                break;
            }
            const Piece& piece = theirs[k];
            if (piece.address > at) {
                out.Add(Stretch::Kind::only_first, at, {}, {}, piece.address - at);
                at = piece.address;
            }
            // Stretches that end at or before at have been passed by now, so stop lies above at
            // and the loop moves on.
            const std::uint64_t stop = std::min(end, piece.End());
            const auto ours = bytes.subspan(static_cast<std::size_t>(at - address), static_cast<std::size_t>(stop - at));
            const auto others = std::span(piece.bytes + (at - piece.address), ours.size());
            result.compared_bytes += ours.size();
            // Runs of differing bytes, found a block at a time.
            for (std::size_t i = 0; i < ours.size();) {
                i = First_Difference(ours, others, i);
                if (i == ours.size()) break;
                std::size_t j = i;
                while (j < ours.size() && ours[j] != others[j]) ++j;
                // A run cut off where either side's stretch ends is joined up again in Add if it
                // goes on in the next.
                out.Add(Stretch::Kind::differ, at + i, ours.subspan(i, j - i), others.subspan(i, j - i), j - i);
                i = j;
            }
            at = stop;
            // Passed only when used up: one that reaches beyond end may also meet the first's next
            // stretch.
            if (stop == piece.End()) ++k;
        }
        // Keeps the part just compared from being reported as the second's alone when its stretch
        // goes on past end.
        done = end;
        return true;
    });
    // The second's data after the last of the first's, or all of it when the first has none.
    only_second_before(~std::uint64_t{0});
    out.Close();
}

Conversion_Failure Read_Side(const Conversion_Settings& settings, std::size_t side, Image& image,
                             Progress_Indicator& progress, Event_Pump& events, Line_Counts& lines) {
    // A copy of the settings with this side as its only input, so that both sides are read under
    // the same options.
    Conversion_Settings one = settings;
    one.inputs = {settings.inputs[side]};
    Input_Set inputs(one.inputs.front().name, one);
    Conversion_Result read;
    auto failure = inputs.Open();
    if (!failure) failure = inputs.Read(image, progress, events, read);
    // Taken before the failure is looked at, so the counts reach the caller even when the read
    // failed.
    lines = read.lines;
    // A failure that names no input gets this side's name, so the caller can tell which of the two
    // it concerns.
    if (failure && failure.input.empty())
        failure.input = one.inputs.front().Shown_Name();
    return failure;
}

}  // namespace

Comparison_Result Compare_Files(const Conversion_Settings& settings, const std::vector<Image_Span>& ignore,
                                std::uint64_t listed, const Stretch_Handler& list, Progress_Indicator& progress,
                                Event_Pump& events) {
    Comparison_Result result;
    result.failure = Run_Guarded(progress, [&] {
        Image first(Image::Addressing::extended, settings.fill), second(Image::Addressing::extended, settings.fill);
        first.Set_Overlap(settings.overlap);
        second.Set_Overlap(settings.overlap);
        // A failure here ends the comparison before the second side is read, its line counts left
        // as they began.
        if (auto failure = Read_Side(settings, 0, first, progress, events, result.lines[0])) return failure;
        if (auto failure = Read_Side(settings, 1, second, progress, events, result.lines[1])) return failure;
        // Taken out of both sides before the walk: left in one alone, the data there would count
        // as present on that side only.
        for (const auto& span : ignore) {
            first.Exclude(span);
            second.Exclude(span);
        }
        Stretches out(result, listed, list);
        Walk(first, second, out, result);
        return Conversion_Failure{};
    });
    return result;
}
