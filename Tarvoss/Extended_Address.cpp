/*
 * Tracks the base address that extended-address records set, and holds all data to the base in
 * force at the first data record.
 */
#include "Extended_Address.h"

namespace {
constexpr std::int16_t kExtendedSegmentAddress = 2;
constexpr std::int16_t kExtendedLinearAddress = 4;
}  // namespace

void Extended_Address::Note(std::int16_t type, std::span<const std::uint8_t> data) {
    if (data.size() != 2) return;
    // High byte first: 08 01 gives 0x0801, which type 04 turns into 0x08010000.
    const std::uint32_t value = data[0] * 256u + data[1];
    if (type == kExtendedSegmentAddress) base_ = value * 16;
    if (type == kExtendedLinearAddress) base_ = value * 65536;
}

bool Extended_Address::Admits_Data() {
    if (!image_base_) image_base_ = base_;
    return *image_base_ == base_;
}
