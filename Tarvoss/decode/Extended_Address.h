// The extended address that records of types 02 and 04 set.
#ifndef TARVOSS_EXTENDED_ADDRESS_H
#define TARVOSS_EXTENDED_ADDRESS_H

#include <cstdint>
#include <span>

// Inline: the record loop asks once per record.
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

    // A data record's 32-bit address is the base plus its own; at most
    // 0xFFFF0000 + 0xFFFF, so it cannot wrap.
    std::uint32_t Base() const { return base_; }

private:
    static constexpr std::int16_t kExtendedSegmentAddress = 2;
    static constexpr std::int16_t kExtendedLinearAddress = 4;

    std::uint32_t base_ = 0;
};

#endif
