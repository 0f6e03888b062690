// The window's image as a model: records' 16-bit addresses, all data under
// one extended address, the image from offset 0 to the end of the highest
// record (one with no bytes included), in the fixed memory of Image_Writer.
#ifndef TARVOSS_SIXTEEN_BIT_IMAGE_H
#define TARVOSS_SIXTEEN_BIT_IMAGE_H

#include <optional>

#include "Image_Model.h"
#include "Image_Writer.h"

class Sixteen_Bit_Image final : public Image_Model {
public:
    explicit Sixteen_Bit_Image(std::uint8_t fill = 0xFF) : image_(fill) {}

    // Fails on data under another extended address than the first data
    // record's (segment_mismatch), and on data that disagree with earlier
    // data (conflicting_data).
    bool Data(std::uint64_t line, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t> data,
              Convert_Report& failure) override;

    Image_Span Natural() const override { return {0, image_.Bytes().size()}; }
    Image_Span Data_Span() const override { return image_.Written_Span(); }
    // One region: the whole image.
    std::vector<Image_Region> Regions(Image_Span within) const override;
    std::uint64_t Bytes_Outside(Image_Span span) const override;
    Convert_Report Write(Image_Output& output, Image_Span span) const override;

private:
    Image_Writer image_;
    std::optional<std::uint32_t> image_base_;  // fixed by the first data record with bytes
};

#endif
