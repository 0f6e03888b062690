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
    std::uint64_t at = range.start;
    // [at, to): bytes when given, else the fill; the skipped spans left out.
    const auto emit = [&](std::uint64_t to, const std::uint8_t* bytes) {
        while (at < to) {
            while (next_skip < skip.size() && skip[next_skip].end <= at) ++next_skip;
            std::uint64_t stop = to;
            if (next_skip < skip.size() && skip[next_skip].start <= at) {
                const std::uint64_t past = std::min(to, skip[next_skip].end);
                if (bytes) bytes += past - at;
                at = past;
                continue;
            }
            if (next_skip < skip.size()) stop = std::min(stop, skip[next_skip].start);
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
