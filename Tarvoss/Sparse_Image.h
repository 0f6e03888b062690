// The command line's 32-bit image: each data record at its extended base
// plus its own address, the image from the lowest data byte to after the
// highest. Only the bytes records wrote are kept, as runs in address
// order; a run never grows past 64 KiB, so memory stays near the data's
// size however far apart they lie. A record with no bytes places nothing.
#ifndef TARVOSS_SPARSE_IMAGE_H
#define TARVOSS_SPARSE_IMAGE_H

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "Image_Model.h"

class Sparse_Image final : public Image_Model {
public:
    // Regions are apart by at least this many addresses that no record covers.
    static constexpr std::uint64_t kRegionGap = 64 * 1024;

    enum class Outcome {
        placed,
        conflict,  // differs from a byte an earlier record wrote; nothing was placed
    };

    Outcome Place(std::uint64_t address, std::span<const std::uint8_t> data);
    // Set after a conflict: the lowest address whose byte disagrees.
    std::uint64_t Conflict_Address() const { return conflict_address_; }

    // Fails on data that disagree with earlier data (conflicting_data).
    bool Data(std::uint64_t line, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t> data,
              Convert_Report& failure) override;

    // Empty at 0 when no record placed a byte.
    Image_Span Natural() const override;
    Image_Span Data_Span() const override { return Natural(); }
    std::vector<Image_Region> Regions(Image_Span within) const override;
    std::uint64_t Bytes_Outside(Image_Span span) const override;
    Convert_Report Write(Image_Output& output, Image_Span span) const override;

private:
    using Runs = std::map<std::uint64_t, std::vector<std::uint8_t>>;

    static constexpr std::size_t kLongestRun = 64 * 1024;

    static std::uint64_t End_Of(Runs::const_iterator run) { return run->first + run->second.size(); }
    // The first run that ends above the address.
    Runs::const_iterator First_Ending_Above(std::uint64_t address) const;

    Runs runs_;
    Runs::iterator last_ = runs_.end();  // the run the last record went into: the next one usually follows it
    std::uint64_t bytes_ = 0;
    std::uint64_t conflict_address_ = 0;
};

#endif
