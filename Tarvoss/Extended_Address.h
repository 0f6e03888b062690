// The extended address that records of types 02 and 04 set, and the rule
// that keeps a 16-bit image honest: all of its data lie under one of them.
#ifndef TARVOSS_EXTENDED_ADDRESS_H
#define TARVOSS_EXTENDED_ADDRESS_H

#include <cstdint>
#include <optional>
#include <span>

// Inline: the conversion asks once per record.
class Extended_Address {
public:
    // A valid record that is no data record. Type 02 with exactly two data
    // bytes sets the base to their value times 16, type 04 with exactly two
    // to their value times 65,536; either replaces the base, whichever type
    // set it before. Anything else leaves it.
    void Note(std::int16_t type, std::span<const std::uint8_t> data) {
        if (data.size() != 2) return;
        const std::uint32_t value = data[0] * 256u + data[1];
        if (type == kExtendedSegmentAddress) base_ = value * 16;
        if (type == kExtendedLinearAddress) base_ = value * 65536;
    }

    // A valid data record with at least one byte, under the base now: the
    // first one fixes the image's base. False when the image's is another.
    bool Admits_Data() {
        if (!image_base_) image_base_ = base_;
        return *image_base_ == base_;
    }

    std::uint32_t Base() const { return base_; }
    std::optional<std::uint32_t> Image_Base() const { return image_base_; }
    // A data record's 32-bit address; it cannot wrap.
    std::uint32_t Full_Address(std::uint16_t address) const { return base_ + address; }

private:
    static constexpr std::int16_t kExtendedSegmentAddress = 2;
    static constexpr std::int16_t kExtendedLinearAddress = 4;

    std::uint32_t base_ = 0;
    std::optional<std::uint32_t> image_base_;
};

#endif
