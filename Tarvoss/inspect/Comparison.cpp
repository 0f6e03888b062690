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

    void Add(Stretch::Kind kind, std::uint64_t start, std::span<const std::uint8_t> first,
             std::span<const std::uint8_t> second, std::uint64_t size) {
        if (open_ && open_->kind == kind && open_->span.end == start) {
            open_->span.end += size;
        } else {
            Close();
            open_ = Stretch{kind, {start, start + size}, {}, {}};
        }
        for (std::size_t i = 0; i < first.size() && open_->first.size() < kShownBytes; ++i) open_->first.push_back(first[i]);
        for (std::size_t i = 0; i < second.size() && open_->second.size() < kShownBytes; ++i)
            open_->second.push_back(second[i]);
    }

    void Close() {
        if (!open_) return;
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
    const Stretch_Handler& list_;
    std::optional<Stretch> open_;
};

// Where the second side has data and the first has none, in address
// order, stretches that meet joined.
std::vector<Image_Span> Only_Second(const Image& first, const Image& second) {
    std::vector<Image_Span> spans;
    const auto add = [&spans](std::uint64_t start, std::uint64_t end) {
        if (!spans.empty() && spans.back().end == start) spans.back().end = end;
        else spans.push_back({start, end});
    };
    second.For_Each_Data({0, ~std::uint64_t{0}}, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        std::uint64_t at = address;
        first.For_Each_Data({address, address + bytes.size()}, [&](std::uint64_t from, std::span<const std::uint8_t> piece) {
            if (from > at) add(at, from);
            at = from + piece.size();
            return true;
        });
        if (address + bytes.size() > at) add(at, address + bytes.size());
        return true;
    });
    return spans;
}

// The first side's data against the second's, piece by piece; what the
// second has where the first has none comes from the second's own walk,
// merged in by address.
void Walk(const Image& first, const Image& second, Stretches& out, Comparison_Result& result) {
    const auto everything = Image_Span{0, ~std::uint64_t{0}};
    const std::vector<Image_Span> only_second = Only_Second(first, second);
    std::size_t next = 0;  // of the second's own stretches, the next by address
    const auto flush_before = [&](std::uint64_t address) {
        for (; next < only_second.size() && only_second[next].start < address; ++next)
            out.Add(Stretch::Kind::only_second, only_second[next].start, {}, {}, only_second[next].Size());
    };
    first.For_Each_Data(everything, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        std::uint64_t at = address;
        const auto only_first = [&](std::uint64_t to) {
            if (to <= at) return;
            flush_before(at);
            out.Add(Stretch::Kind::only_first, at, {}, {}, to - at);
        };
        second.For_Each_Data({address, address + bytes.size()}, [&](std::uint64_t from, std::span<const std::uint8_t> theirs) {
            only_first(from);
            const auto ours = bytes.subspan(static_cast<std::size_t>(from - address), theirs.size());
            result.compared_bytes += theirs.size();
            flush_before(from);
            // Runs of differing bytes within the piece.
            for (std::size_t i = 0; i < theirs.size();) {
                if (ours[i] == theirs[i]) {
                    const auto same = std::mismatch(ours.begin() + static_cast<std::ptrdiff_t>(i), ours.end(),
                                                    theirs.begin() + static_cast<std::ptrdiff_t>(i));
                    i = static_cast<std::size_t>(same.first - ours.begin());
                    continue;
                }
                std::size_t j = i;
                while (j < theirs.size() && ours[j] != theirs[j]) ++j;
                out.Add(Stretch::Kind::differ, from + i, ours.subspan(i, j - i), theirs.subspan(i, j - i), j - i);
                i = j;
            }
            at = from + theirs.size();
            return true;
        });
        only_first(address + bytes.size());
        return true;
    });
    flush_before(~std::uint64_t{0});
    out.Close();
}

Conversion_Failure Read_Side(const Conversion_Settings& settings, std::size_t side, Image& image,
                             Progress_Indicator& progress, Event_Pump& events, Line_Counts& lines) {
    Conversion_Settings one = settings;
    one.inputs = {settings.inputs[side]};
    Input_Set inputs(one.inputs.front().name, one);
    Conversion_Result read;
    auto failure = inputs.Open();
    if (!failure) failure = inputs.Read(image, progress, events, read);
    lines = read.lines;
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
        if (auto failure = Read_Side(settings, 0, first, progress, events, result.lines[0])) return failure;
        if (auto failure = Read_Side(settings, 1, second, progress, events, result.lines[1])) return failure;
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
