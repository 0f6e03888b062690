// What the records of an input put where: the data placed so far, in the
// addressing the conversion uses, with one fill byte for what no record
// covers and one conflict rule, and the image's extent, its regions and
// what a crop leaves out as queries on it.
//
// Two addressings of one image, each with a store of its own. The window's
// (sixteen_bit): each data record at its own 16-bit address, offset equal
// to address, the image from 0 to the end of the highest record, all data
// under one extended address, kept whole (Window_Store). The command line's
// -x (extended): each record at its extended base plus its own address,
// under any number of bases, the image from the lowest data byte to after
// the highest, kept in the blocks records wrote into (Sparse_Store). One
// store for both was measured slower on the window's path.
#ifndef TARVOSS_IMAGE_H
#define TARVOSS_IMAGE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Failure.h"
#include "Image_Span.h"
#include "Sparse_Store.h"
#include "Window_Store.h"
#include "decode/Record_Sink.h"

class Image final : public Record_Sink {
public:
    enum class Addressing { sixteen_bit, extended };

    // A record of 255 bytes at address 0xFFFF ends there.
    static constexpr std::size_t kLargestSixteenBit = Window_Store::kLargest;
    // Regions are apart by at least this many addresses that no record covers.
    static constexpr std::uint64_t kRegionGap = 64 * 1024;

    explicit Image(Addressing addressing, std::uint8_t fill = 0xFF);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& other) noexcept = default;

    enum class Outcome {
        placed,
        conflict,  // differs from a byte an earlier record wrote; nothing was placed
    };
    // Bytes at an address (a 16-bit one below 0x10000 in the window's
    // addressing), checked against earlier data before anything is placed.
    Outcome Place(std::uint64_t address, std::span<const std::uint8_t> data);
    // Set after a conflict: the lowest address whose byte disagrees.
    std::uint64_t Conflict_Address() const { return conflict_address_; }

    // A valid data record: fails on data that disagree with earlier data
    // (conflicting_data) and, in the window's addressing, on data under
    // another extended address than the first record's (segment_mismatch).
    bool Data(std::uint64_t line, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t> data,
              Conversion_Failure& failure) override;

    // What a byte that disagrees with an earlier one comes to: a failure,
    // the earlier byte kept, or the later one taking its place. Either of
    // the last two notes the stretches so decided.
    enum class Overlap { error, keep_first, replace };
    void Set_Overlap(Overlap overlap) { overlap_ = overlap; }
    // Place, but by the overlap rule: a conflict only when the rule is error.
    Outcome Place_By_Rule(std::uint64_t address, std::span<const std::uint8_t> data);
    // The stretches decided since the last call, in the order met, each
    // stretch of neighbouring addresses once.
    std::vector<Image_Span> Take_Overlap_Decisions() { return std::exchange(decided_, {}); }
    // Bytes written as data over whatever is there: a stamp, decided beforehand.
    void Overwrite(std::uint64_t address, std::span<const std::uint8_t> data);

    // Leaves out the data in a span, as if no record had written them; how
    // many data bytes that were. The image then ends after the data left
    // (or where it ended, when that lies beyond the span).
    std::uint64_t Exclude(Image_Span span);

    std::uint8_t Fill() const { return fill_; }
    Addressing Addressing_Used() const { return addressing_; }
    // Where the image lies when nothing crops it; empty at 0 without data.
    Image_Span Extent() const;
    // From the lowest data byte to after the highest; empty without data.
    Image_Span Data_Span() const;
    // The data's regions within a span.
    std::vector<Image_Region> Regions(Image_Span within) const;
    // Data bytes outside a span: what cropping to it leaves out.
    std::uint64_t Bytes_Outside(Image_Span span) const;

    // The bytes over a span in address order, piece by piece: the window's
    // image as one piece with its fill, the extended one as runs of its
    // blocks (the fill byte where records left a hole), the writer filling
    // between them. Stops at the first false.
    template <typename Take>
    bool For_Each_Piece(Image_Span span, Take&& take) const {
        return Sixteen_Bit() ? window_.For_Each_Piece(span, take) : sparse_.For_Each_Piece(span, take);
    }
    // Only the bytes data records wrote within a span, in address order, a
    // stretch at a time (stretches that meet may come as several). Stops at the first false.
    template <typename Take>
    bool For_Each_Data(Image_Span span, Take&& take) const {
        return Sixteen_Bit() ? window_.For_Each_Data(span, take) : sparse_.For_Each_Data(span, take);
    }

    // The last start-address record (type 03 or 05 with its four bytes), if any.
    struct Start_Address {
        std::int16_t type = 0;
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        bool operator==(const Start_Address&) const = default;
        // The four bytes as one number, in the record's order (CS:IP, or EIP).
        std::uint32_t Value() const {
            return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
        }
    };
    // A start address that differs from one earlier in the same input, and
    // which of the two the overlap rule keeps (the later, unless keep_first).
    struct Start_Change {
        std::uint64_t line = 0;
        std::uint64_t earlier_line = 0;
        Start_Address later;
        Start_Address earlier;
    };
    // From here on start addresses are compared within the next input.
    void Begin_Input() { start_line_ = 0; }
    std::vector<Start_Change> Take_Start_Changes() { return std::exchange(start_changes_, {}); }
    const std::optional<Start_Address>& Start() const { return start_; }
    // The window's image: the extended address all its data lie under, and
    // the type of the record that set it (02 or 04; 0 while it is 0 by default).
    struct Window_Base {
        std::uint32_t address = 0;
        std::int16_t type = 0;
    };
    Window_Base Base() const { return {base_, has_base_ ? base_type_ : std::int16_t{0}}; }
    // Another input's start address, put back when the overlap rule keeps it.
    void Set_Start(const std::optional<Start_Address>& start) { start_ = start; }
    Overlap Overlap_Rule() const { return overlap_; }
    void Other_Record(std::uint64_t line, std::int16_t type, std::span<const std::uint8_t> data) override;

private:
    // A start address, set or changed: out of line, as a base comes on nearly every such call.
    [[gnu::noinline]] void Note_Start(std::uint64_t line, std::int16_t type, std::span<const std::uint8_t> data);
    // Data for a record not placed on the spot.
    [[gnu::noinline]] bool Data_Checked(std::uint64_t line, std::uint32_t base, std::uint16_t address,
                                        std::span<const std::uint8_t> data, Conversion_Failure& failure);
    // A record some of whose bytes disagree, placed byte by byte by the overlap rule.
    [[gnu::noinline]] void Place_Deciding(std::uint64_t address, std::span<const std::uint8_t> data);
    // The failures Data reports, out of line: the placing path stays lean.
    [[gnu::noinline]] bool Other_Base(std::uint64_t line, std::uint32_t base, std::uint16_t address,
                                      Conversion_Failure& failure) const;
    [[gnu::noinline]] bool Conflicting(std::uint64_t line, Conversion_Failure& failure) const;
    // How many bytes data records wrote in [start, end) of either image.
    std::uint64_t Written_Between(std::uint64_t start, std::uint64_t end) const;
    bool Sixteen_Bit() const { return addressing_ == Addressing::sixteen_bit; }

    Addressing addressing_;
    std::optional<Start_Address> start_;
    std::uint64_t start_line_ = 0;  // of the input read now, 0 before its first
    std::vector<Start_Change> start_changes_;
    Overlap overlap_ = Overlap::error;
    std::vector<Image_Span> decided_;
    std::uint64_t conflict_address_ = 0;

    // The window's image, and the extended address all its data lie under.
    Window_Store window_;
    std::uint32_t base_ = 0;
    bool has_base_ = false;
    std::int16_t base_type_ = 0;       // of the record that set base_
    std::int16_t last_base_type_ = 0;  // of the last type 02 or 04 record
    // The extended image.
    Sparse_Store sparse_;
    std::uint8_t fill_;
};

#endif
