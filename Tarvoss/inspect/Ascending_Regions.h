// The regions of an image whose data came in address order, each piece at
// or above the end of those before it, noted as they come: the usual file
// then needs no walk over the whole image to list them. A piece out of
// that order gives up, and the image's own walk decides.
#ifndef TARVOSS_ASCENDING_REGIONS_H
#define TARVOSS_ASCENDING_REGIONS_H

#include <cstdint>
#include <optional>
#include <vector>

#include "image/Image.h"
#include "Image_Span.h"

class Ascending_Regions {
public:
    // Data written at [from, to); nothing for an empty piece.
    void Note(std::uint64_t from, std::uint64_t to) {
        if (given_up_ || from == to) return;
        if (!regions_.empty() && from < regions_.back().span.end) {
            given_up_ = true;
            regions_.clear();
            return;
        }
        if (regions_.empty() || from - regions_.back().span.end >= Image::kRegionGap) regions_.push_back({{from, from}, 0});
        regions_.back().span.end = to;
        regions_.back().bytes += to - from;
    }

    // The regions as Image::Regions gives them over the whole image, unless given up.
    std::optional<std::vector<Image_Region>> Take() {
        if (given_up_) return std::nullopt;
        return std::move(regions_);
    }

private:
    bool given_up_ = false;
    std::vector<Image_Region> regions_;
};

#endif
