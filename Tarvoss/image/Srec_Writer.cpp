/*
 * Write_Srec settles one address width, then drives a single Srec_Writer: header, data in
 * ascending order from Walk_Text, closing records. Data gathers bytes until a record is full or
 * the address jumps, End_Record turns them into a line, and Line formats it into a Text_Buffer. A
 * failed write travels back as false and stops the walk, its cause kept in the buffer's Failure.
 */
#include "Srec_Writer.h"

#include <algorithm>

#include "Text_Buffer.h"
#include "Text_Walk.h"

namespace {

class Srec_Writer {
public:
    Srec_Writer(Output_File& file, unsigned record_bytes, unsigned address_bytes)
        : text_(file), record_bytes_(record_bytes), address_bytes_(address_bytes) {}

    bool Line(unsigned type, std::uint32_t address, unsigned address_bytes, std::span<const std::uint8_t> bytes) {
        char8_t* p = text_.Line();
        if (!p) return false;
        // Covers address, data and checksum and must fit a byte: 250 data bytes with a 4-byte
        // address give 255.
        const auto count = static_cast<std::uint8_t>(address_bytes + bytes.size() + 1);
        unsigned sum = count;
        *p++ = u8'S';
        *p++ = static_cast<char8_t>(u8'0' + type);
        p = Text_Buffer::Digits(p, count);
        for (unsigned i = address_bytes; i-- > 0;) {
            const auto byte = static_cast<std::uint8_t>(address >> (8 * i));
            p = Text_Buffer::Digits(p, byte);
            sum += byte;
        }
        for (const auto byte : bytes) {
            p = Text_Buffer::Digits(p, byte);
            sum += byte;
        }
        // The complement of the sum's low byte: count 03 and address 0003 sum to 6, which gives
        // F9.
        p = Text_Buffer::Digits(p, static_cast<std::uint8_t>(~sum));
        *p++ = u8'\r';
        *p++ = u8'\n';
        text_.Done(p);
        return true;
    }

    // Bytes at an address at or above the end of everything before.
    bool Data(std::uint64_t address, std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            // A record has one address, so a jump closes it short. With 16-byte records, 20 bytes
            // at 0x100 leave 4 pending at 0x110: a piece at 0x114 joins them, one at 0x120 does
            // not.
            if (record_size_ != 0 && address != record_address_ + record_size_ && !End_Record()) return false;
            if (record_size_ == 0) record_address_ = address;
            const std::size_t count = std::min<std::size_t>(record_bytes_ - record_size_, bytes.size());
            std::copy_n(bytes.begin(), count, record_ + record_size_);
            record_size_ += count;
            address += count;
            bytes = bytes.subspan(count);
            if (record_size_ == record_bytes_ && !End_Record()) return false;
        }
        return true;
    }

    // End_Record goes first so that a last, part-filled record is in records_ before the count is
    // written. The end record's type follows the width: 11 less 2, 3 or 4 is S9, S8 or S7.
    Conversion_Failure Finish(std::uint32_t start) {
        // S5 counts up to 0xFFFF records, S6 up to 0xFFFFFF; past that no count is written.
        if (End_Record() && (records_ > 0xFFFFFF || Line(records_ > 0xFFFF ? 6 : 5, static_cast<std::uint32_t>(records_),
                                                            records_ > 0xFFFF ? 3 : 2, {})) &&
            Line(11 - address_bytes_, start, address_bytes_, {}))
            text_.Flush();
        return text_.Failure();
    }
    const Conversion_Failure& Failure() const { return text_.Failure(); }

private:
    bool End_Record() {
        if (record_size_ == 0) return true;
        ++records_;
        // Widths 2, 3 and 4 give S1, S2 and S3. The cast loses nothing, as Text_Extent refused
        // data past 4 GiB.
        return Line(address_bytes_ - 1, static_cast<std::uint32_t>(record_address_), address_bytes_,
                    std::span(record_, std::exchange(record_size_, 0)));
    }

    Text_Buffer text_;
    const unsigned record_bytes_;
    const unsigned address_bytes_;
    std::uint64_t record_address_ = 0;
    std::uint8_t record_[255];
    std::size_t record_size_ = 0;
    std::uint64_t records_ = 0;
};

unsigned Bytes_For(std::uint64_t address) { return address <= 0xFFFF ? 2 : address <= 0xFFFFFF ? 3 : 4; }

// A CS:IP start address as the linear address it points to; EIP as it is.
std::uint32_t Linear_Start(const std::optional<Image::Start_Address>& start) {
    if (!start) return 0;
    const std::uint32_t value = start->Value();
    // 0x12340010 becomes 0x12340 + 0x10 = 0x12350.
    return start->type == 3 ? (value >> 16) * 16 + (value & 0xFFFF) : value;
}

}  // namespace

Conversion_Failure Write_Srec(const Image& image, Image_Span span, const Srec_Output& format, Output_File& file) {
    std::uint64_t last = 0;
    if (auto failure = Text_Extent(image, span, format.filled, format.shift, last)) return failure;
    const std::uint32_t start = Linear_Start(image.Start());
    // last is one past the highest byte: data ending at 0x10000 still takes 2 bytes. Without the
    // test for 0, an empty extent with no shift would wrap round and ask for 4.
    const unsigned address_bytes =
        std::max({format.address_bytes, Bytes_For(last == 0 ? 0 : last + format.shift - 1), Bytes_For(start)});
    Srec_Writer writer(file, format.record_bytes, address_bytes);
    // The header holds at most 252 bytes after its address and count.
    const auto header = std::span(reinterpret_cast<const std::uint8_t*>(format.header.data()),
                                  std::min<std::size_t>(format.header.size(), 252));
    if (!writer.Line(0, 0, 2, header)) return writer.Failure();
    Walk_Text(image, span, format.filled, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        return writer.Data(address + format.shift, bytes);
    });
    // Walk_Text returns nothing, so an early stop is seen here; a later Flush in Finish could
    // overwrite the failure.
    if (writer.Failure()) return writer.Failure();
    return writer.Finish(start);
}
