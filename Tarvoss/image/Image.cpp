/*
 * Keeps an image's bytes in one of two stores, a window for sixteen-bit addressing or a sparse one
 * for the rest, and sends each question to the one in use. Data takes the records: simple cases at
 * once, others through Data_Checked, which holds a sixteen-bit image to one base, and
 * Place_By_Rule, which settles overlaps by overlap_. Refusals return false with the caller's
 * failure filled in. Other_Record should see a base record before the data under it, as its type
 * is noted with the first base.
 */
#include "Image.h"

#include <algorithm>
#include <utility>

// Both stores are made with the same fill, but the addressing chosen here decides which one is
// used.
Image::Image(Addressing addressing, std::uint8_t fill)
    : addressing_(addressing), window_(fill, addressing == Addressing::sixteen_bit), sparse_(fill), fill_(fill) {}

// conflict_address_ changes only on a conflict and then holds the latest, even when the overlap
// rule goes on to settle it.
Image::Outcome Image::Place(std::uint64_t address, std::span<const std::uint8_t> data) {
    const bool placed = Sixteen_Bit() ? window_.Place(static_cast<std::uint32_t>(address), data) : sparse_.Place(address, data);
    if (placed) return Outcome::placed;
    conflict_address_ = Sixteen_Bit() ? window_.Conflict_Address() : sparse_.Conflict_Address();
    return Outcome::conflict;
}

// A sixteen-bit image's first bytes always take the long way: has_base_ is still false, and
// Data_Checked sets it. failure is written only when the result is false.
bool Image::Data(std::uint64_t line, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t> data,
                 Conversion_Failure& failure) {
    // This runs once a record. The usual one lies above all before it (in
    // the window's image, under the same base): placed on the spot, with
    // nothing to check; the rest goes the long way.
    if (!Sixteen_Bit()) {
        // Only into the block used last: making one is a call, and any
        // call here would cost every record the registers it saves.
        if (sparse_.Place_Clear<Sparse_Store::Clear_Path::above_in_last_block>(std::uint64_t{base} + address, data))
            return true;
    } else if (address == window_.End() && has_base_ && base == base_) {
        window_.Append(data);
        return true;
    } else if (has_base_ && base == base_ && window_.Repeats(address, data)) {
        // A record repeating what is there: nothing to do, and no frame
        // for the checked path set up.
        return true;
    }
    return Data_Checked(line, base, address, data, failure);
}

bool Image::Data_Checked(std::uint64_t line, std::uint32_t base, std::uint16_t address,
                         std::span<const std::uint8_t> data, Conversion_Failure& failure) {
    // The window is addressed without the base: base 0x10000 and address 0x0100 mean 0x10100 in
    // the sparse store but 0x0100 in the window.
    std::uint64_t at = std::uint64_t{base} + address;
    if (Sixteen_Bit()) {
        at = address;
        // A record without bytes places nothing, so it lies under any base.
        if (!data.empty()) {
            // The first record with bytes fixes the base for the whole image; a later one under
            // another base is refused before anything is placed. Base 0 is noted as type 0,
            // whatever record set it.
            if (!has_base_) {
                base_ = base;
                has_base_ = true;
                base_type_ = base == 0 ? std::int16_t{0} : last_base_type_;
            } else if (base != base_) {
                return Other_Base(line, base, address, failure);
            }
        }
    }
    if (Place_By_Rule(at, data) == Outcome::placed) return true;
    return Conflicting(line, failure);
}

// Tries the plain way first, so the rule counts only where data conflict. Only Overlap::error can
// return conflict.
Image::Outcome Image::Place_By_Rule(std::uint64_t address, std::span<const std::uint8_t> data) {
    if (Place(address, data) == Outcome::placed) return Outcome::placed;
    if (overlap_ == Overlap::error) return Outcome::conflict;
    Place_Deciding(address, data);
    return Outcome::placed;
}

// Replaces whatever the image's own rule is, and sets decided_ aside so that these bytes are not
// listed as settled overlaps. Both must be put back afterwards, or later records would be placed
// under the wrong rule.
void Image::Overwrite(std::uint64_t address, std::span<const std::uint8_t> data) {
    const Overlap rule = std::exchange(overlap_, Overlap::replace);
    auto decided = std::exchange(decided_, {});
    Place_By_Rule(address, data);
    overlap_ = rule;
    decided_ = std::move(decided);
}

void Image::Place_Deciding(std::uint64_t address, std::span<const std::uint8_t> data) {
    // Grows the last span when the address follows straight on, across records too: 0x100, 0x101
    // and 0x105 give 0x100 to 0x102 and 0x105 to 0x106, ends not included.
    const auto decided = [this](std::uint64_t at) {
        if (!decided_.empty() && decided_.back().end == at) decided_.back().end = at + 1;
        else decided_.push_back({at, at + 1});
    };
    const bool keep_first = overlap_ == Overlap::keep_first;
    if (Sixteen_Bit()) window_.Place_Deciding(static_cast<std::uint32_t>(address), data, keep_first, decided);
    else sparse_.Place_Deciding(address, data, keep_first, decided);
}

bool Image::Other_Base(std::uint64_t line, std::uint32_t base, std::uint16_t address, Conversion_Failure& failure) const {
    failure.kind = Failure_Kind::segment_mismatch;
    failure.line = line;
    // This address includes the base, unlike a conflict's in a sixteen-bit image, which is the
    // window's own.
    failure.address = std::uint64_t{base} + address;
    failure.record_base = base;
    failure.image_base = base_;
    return false;
}

// Reads what the last failed Place left in conflict_address_, so nothing may be placed between the
// two.
bool Image::Conflicting(std::uint64_t line, Conversion_Failure& failure) const {
    failure.kind = Failure_Kind::conflicting_data;
    failure.line = line;
    failure.address = conflict_address_;
    return false;
}

// A sixteen-bit image always starts at 0 here, even when its first data lie higher; Data_Span asks
// the window instead.
Image_Span Image::Extent() const { return Sixteen_Bit() ? Image_Span{0, window_.End()} : sparse_.Extent(); }

Image_Span Image::Data_Span() const { return Sixteen_Bit() ? window_.Data_Span() : sparse_.Extent(); }

std::uint64_t Image::Written_Between(std::uint64_t start, std::uint64_t end) const {
    return Sixteen_Bit() ? window_.Written_Between(start, end) : sparse_.Written_Between(start, end);
}

std::vector<Image_Region> Image::Regions(Image_Span within) const {
    if (!Sixteen_Bit()) return sparse_.Regions(within, kRegionGap);
    // One region: the whole image.
    const Image_Span span{within.start, std::min<std::uint64_t>(within.end, window_.End())};
    // An empty stretch gives no region. Otherwise within is cut at the window's end: 0x100 to
    // 0x10000 with the end at 0x800 gives one region, 0x100 to 0x800.
    if (span.Size() == 0) return {};
    return {{span, Written_Between(span.start, span.end)}};
}

std::uint64_t Image::Bytes_Outside(Image_Span span) const {
    // The usual case, an image not cropped, without counting.
    const Image_Span extent = Extent();
    // A span that covers the extent leaves nothing outside. Otherwise what lies inside is taken
    // from the total: 300 bytes written, 100 of them in the span, gives 200.
    if (span.start <= extent.start && span.end >= extent.end) return 0;
    const std::uint64_t all = Sixteen_Bit() ? Written_Between(0, window_.End()) : sparse_.Bytes();
    return all - Written_Between(span.start, span.end);
}

void Image::Other_Record(std::uint64_t line, std::int16_t type, std::span<const std::uint8_t> data) {
    constexpr std::int16_t kStartSegmentAddress = 3, kStartLinearAddress = 5;
    // Only the type is kept; the base itself arrives with each call of Data. Start records that
    // are not four bytes long, and all other types, are passed over.
    if (type == 2 || type == 4) {
        last_base_type_ = type;
        return;
    }
    if ((type == kStartSegmentAddress || type == kStartLinearAddress) && data.size() == 4) Note_Start(line, type, data);
}

void Image::Note_Start(std::uint64_t line, std::int16_t type, std::span<const std::uint8_t> data) {
    Start_Address start;
    start.type = type;
    std::copy(data.begin(), data.end(), start.bytes);
    // A differing start address is listed with both lines and values, never refused, even under
    // Overlap::error. It is listed before start_ changes, as the old value is needed. keep_first
    // then leaves the first value and line; otherwise the later one stands, and the next is
    // compared with it. An equal repeat only moves start_line_ on.
    if (start_line_ != 0 && start_ && *start_ != start) {
        start_changes_.push_back({line, start_line_, start, *start_});
        if (overlap_ == Overlap::keep_first) return;
    }
    start_ = start;
    start_line_ = line;
}

// Acts on the store alone: base_ stays, so later records of a sixteen-bit image are still held to
// it, and so do the start address and decided_.
std::uint64_t Image::Exclude(Image_Span span) { return Sixteen_Bit() ? window_.Exclude(span) : sparse_.Exclude(span); }
