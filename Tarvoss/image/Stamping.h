// Stamps placed into the finished image, in the order given: each checked
// against the data, the other stamps and the stretch first, then worked
// out over the image as it stands and written as data.
#ifndef TARVOSS_STAMPING_H
#define TARVOSS_STAMPING_H

#include <vector>

#include "Failure.h"
#include "Image.h"
#include "Stamp.h"

struct Stamp_Rules {
    bool overwrite = false;    // a stamp may lie over data
    bool start_fixed = false;  // the stretch may not grow below its start
    bool end_fixed = false;    // nor past its end
};

// The stretch written grows to hold the stamps. On a failure nothing was placed.
Conversion_Failure Apply_Stamps(Image& image, Image_Span& span, const std::vector<Stamp>& stamps, Stamp_Rules rules,
                                std::vector<Stamp_Placed>& placed);

// The image's bytes over a range, the fill byte between data, less the
// spans skipped (in address order, apart), to a sink with Update(bytes)
// and Update_Repeated(byte, count): a CRC or a digest.
template <typename Sink>
void Feed_Image(const Image& image, Image_Span range, const std::vector<Image_Span>& skip, Sink& sink);

template <typename Sink>
void Feed_Image(const Image& image, Image_Span range, const std::vector<Image_Span>& skip, Sink& sink) {
    std::size_t next_skip = 0;
    // The skipped span at or after at: [skip_start, skip_end), or none.
    constexpr std::uint64_t kNone = ~std::uint64_t{0};
    std::uint64_t skip_start = skip.empty() ? kNone : skip[0].start, skip_end = skip.empty() ? kNone : skip[0].end;
    std::uint64_t at = range.start;
    // [at, to): bytes when given, else the fill; the skipped spans left out.
    const auto emit = [&](std::uint64_t to, const std::uint8_t* bytes) {
        while (at < to) {
            if (at >= skip_start) {
                if (at < skip_end) {
                    const std::uint64_t past = std::min(to, skip_end);
                    if (bytes) bytes += past - at;
                    at = past;
                } else {
                    ++next_skip;
                    skip_start = next_skip < skip.size() ? skip[next_skip].start : kNone;
                    skip_end = next_skip < skip.size() ? skip[next_skip].end : kNone;
                }
                continue;
            }
            const std::uint64_t stop = std::min(to, skip_start);
            const auto n = static_cast<std::size_t>(stop - at);
            if (bytes) {
                sink.Update(std::span(bytes, n));
                bytes += n;
            } else {
                sink.Update_Repeated(image.Fill(), n);
            }
            at = stop;
        }
    };
    image.For_Each_Piece(range, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        emit(address, nullptr);
        emit(address + bytes.size(), bytes.data());
        return true;
    });
    emit(range.end, nullptr);
}

#endif
