#include "Hex_Writer.h"

#include "Text_Walk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <utility>

namespace {

#if defined(__SSE2__) && (defined(__x86_64__) || defined(_M_X64))
#include <emmintrin.h>
#define TARVOSS_HEX_WRITER_SSE2 1
#endif

// Every byte's two upper-case hexadecimal digits.
constexpr auto kPairs = [] {
    constexpr char8_t digits[] = u8"0123456789ABCDEF";
    std::array<std::array<char8_t, 2>, 256> pairs{};
    for (std::size_t byte = 0; byte < 256; ++byte) pairs[byte] = {digits[byte >> 4], digits[byte & 0xF]};
    return pairs;
}();

class Hex_Writer {
public:
    // Addresses framed from 0 by type 04 records, or from a segment base by type 02 ones.
    Hex_Writer(Output_File& file, unsigned record_bytes, std::optional<std::uint32_t> segment_base)
        : file_(file), record_bytes_(record_bytes), text_(std::make_unique_for_overwrite<char8_t[]>(kText)),
          origin_(segment_base.value_or(0)), segmented_(segment_base.has_value()), window_(segmented_ ? kNone : 0) {}

    // Bytes at an address at or above the end of everything before. False
    // once writing failed; the failure says why (truth values here: a
    // failure report, with its strings, would be made for every record).
    bool Data(std::uint64_t address, std::span<const std::uint8_t> bytes);
    Conversion_Failure Finish(const std::optional<Image::Start_Address>& start);
    const Conversion_Failure& Failure() const { return failure_; }

private:
    static constexpr std::size_t kText = 64 * 1024;
    static constexpr std::size_t kLongestLine = 1 + 2 * (5 + 255) + 2;
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};

    // The record gathered so far, as one line; a record, after a type 04 line where the upper address changes.
    bool End_Record();
    bool Record(std::uint64_t address, std::span<const std::uint8_t> bytes);
    // Whole records of sixteen bytes from the start of bytes while they stay
    // within the 64 KiB the last address record set, none when a record is
    // being gathered or records are of another size: how many.
    std::size_t Sixteen_Byte_Records(std::uint64_t address, std::span<const std::uint8_t> bytes);
    bool Line(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> bytes);
    bool Flush();

    Output_File& file_;
    unsigned record_bytes_;
    std::unique_ptr<char8_t[]> text_;
    std::size_t used_ = 0;
    const std::uint64_t origin_;
    const bool segmented_;
    std::uint64_t window_;  // the 64 KiB from origin_ the last address record (or none) set
    std::uint64_t record_address_ = 0;
    std::uint8_t record_[255];
    std::size_t record_size_ = 0;
    Conversion_Failure failure_;
};

bool Hex_Writer::Flush() {
    failure_ = file_.Write(std::span(reinterpret_cast<const std::uint8_t*>(text_.get()), used_));
    used_ = 0;
    return !failure_;
}

#ifdef TARVOSS_HEX_WRITER_SSE2
// Sixteen bytes to their 32 digits, in two halves: nibbles to '0' + n, 7
// more past 9, high and low interleaved.
inline __m128i Digits(__m128i nibbles) {
    const __m128i past_nine = _mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9));
    return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), _mm_and_si128(past_nine, _mm_set1_epi8(7)));
}
inline void Split_Digits(__m128i v, __m128i& first, __m128i& second) {
    const __m128i high = Digits(_mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F)));
    const __m128i low = Digits(_mm_and_si128(v, _mm_set1_epi8(0x0F)));
    first = _mm_unpacklo_epi8(high, low);
    second = _mm_unpackhi_epi8(high, low);
}

// The usual record of sixteen data bytes: the count, the address and the
// type with the first twelve in one vector, the last four with the
// checksum in another; summed and written with no byte handled alone.
inline char8_t* Sixteen_Byte_Line(char8_t* p, std::uint16_t address, const std::uint8_t* bytes) {
    const std::uint32_t head = 16u | std::uint32_t{static_cast<std::uint16_t>(address << 8 | address >> 8)} << 8;
    const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i front = _mm_cvtsi32_si128(static_cast<int>(head));
    const __m128i sums = _mm_add_epi64(_mm_sad_epu8(data, _mm_setzero_si128()), _mm_sad_epu8(front, _mm_setzero_si128()));
    const unsigned sum = static_cast<unsigned>(_mm_cvtsi128_si32(sums)) + static_cast<unsigned>(_mm_extract_epi16(sums, 4));
    const __m128i checksum = _mm_cvtsi32_si128(static_cast<int>((0x100 - (sum & 0xFF)) & 0xFF));
    const __m128i first = _mm_or_si128(front, _mm_slli_si128(data, 4));
    const __m128i last = _mm_or_si128(_mm_srli_si128(data, 12), _mm_slli_si128(checksum, 4));
    __m128i a, b, c, unused;
    Split_Digits(first, a, b);
    // The last ten digits and six more, which the line's end and the next line write over.
    Split_Digits(last, c, unused);
    *p = u8':';
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 1), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 17), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 33), c);
    p[43] = u8'\r';
    p[44] = u8'\n';
    return p + 45;
}
#endif

bool Hex_Writer::Line(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> bytes) {
    // Room for the longest line is secured here once; nothing below checks the buffer again.
    if (kText - used_ < kLongestLine && !Flush()) return false;
    char8_t* p = text_.get() + used_;

    unsigned sum = 0;
    const auto put = [&](std::uint8_t byte) {
        std::memcpy(p, kPairs[byte].data(), 2);
        p += 2;
        sum += byte;
    };
    *p++ = u8':';
    put(static_cast<std::uint8_t>(bytes.size()));
    put(static_cast<std::uint8_t>(address >> 8));
    put(static_cast<std::uint8_t>(address));
    put(type);
    std::size_t i = 0;
#ifdef TARVOSS_HEX_WRITER_SSE2
    // Sixteen bytes at a time: nibbles to digits ('0' + n, 7 more past 9), interleaved, and summed.
    const auto digits = [](__m128i nibbles) {
        // The signed comparison is fine for 0 to 15. Nibble 11 gives 0x30 + 11 + 7 = 0x42, 'B'.
        const __m128i past_nine = _mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9));
        return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), _mm_and_si128(past_nine, _mm_set1_epi8(7)));
    };
    for (; i + 16 <= bytes.size(); i += 16, p += 32) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        // The shift works on 16-bit units and drags in bits of the neighbouring byte; the mask
        // drops them.
        const __m128i high = digits(_mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F)));
        const __m128i low = digits(_mm_and_si128(v, _mm_set1_epi8(0x0F)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi8(high, low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm_unpackhi_epi8(high, low));
        const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
        // The sum of absolute differences from zero leaves one total for each eight bytes, at the
        // bottom of each 64-bit half; 16-bit element 4 is where the upper half starts.
        sum += static_cast<unsigned>(_mm_cvtsi128_si32(sums)) + static_cast<unsigned>(_mm_extract_epi16(sums, 4));
    }
#endif
    // The last bytes, fewer than 16, or all of them without SSE2.
    for (; i < bytes.size(); ++i) put(bytes[i]);
    // Makes all the line's bytes add up to 0 modulo 256. The end-of-file record sums to 1, so it
    // gets FF; a sum ending in 00 gives 0x100, which the cast turns into 00.
    put(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    *p++ = u8'\r';
    *p++ = u8'\n';
    used_ = static_cast<std::size_t>(p - text_.get());
    return true;
}

bool Hex_Writer::Record(std::uint64_t address, std::span<const std::uint8_t> bytes) {
    const std::uint64_t offset = address - origin_;
    const std::uint64_t window = offset >> 16;
    if (window != window_) {
        const auto value = static_cast<std::uint32_t>(segmented_ ? (origin_ >> 4) + window * 0x1000 : window);
        const std::uint8_t base[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
        if (!Line(segmented_ ? 2 : 4, 0, base)) return false;
        window_ = window;
    }
    return Line(0, static_cast<std::uint16_t>(offset), bytes);
}

bool Hex_Writer::End_Record() {
    if (record_size_ == 0) return true;
    const auto size = std::exchange(record_size_, 0);
    return Record(record_address_, std::span(record_, size));
}

#ifdef TARVOSS_HEX_WRITER_SSE2
std::size_t Hex_Writer::Sixteen_Byte_Records(std::uint64_t address, std::span<const std::uint8_t> bytes) {
    const std::uint64_t offset = address - origin_;
    if (record_bytes_ != 16 || record_size_ != 0 || (offset >> 16) != window_) return 0;
    const std::size_t records = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), 0x10000 - (offset & 0xFFFF))) / 16;
    std::size_t done = 0;
    while (done < records) {
        if (kText - used_ < kLongestLine && !Flush()) return done;
        // As many as the text has room for, without a check each.
        const std::size_t now = std::min(records - done, (kText - used_ - kLongestLine) / 45 + 1);
        char8_t* p = text_.get() + used_;
        for (std::size_t k = done; k < done + now; ++k)
            p = Sixteen_Byte_Line(p, static_cast<std::uint16_t>(offset + 16 * k), bytes.data() + 16 * k);
        used_ = static_cast<std::size_t>(p - text_.get());
        done += now;
    }
    return done;
}
#endif

bool Hex_Writer::Data(std::uint64_t address, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
#ifdef TARVOSS_HEX_WRITER_SSE2
        // The usual records, sixteen bytes each, straight from the bytes.
        const std::size_t records = Sixteen_Byte_Records(address, bytes);
        if (failure_) return false;
        if (records > 0) {
            address += 16 * records;
            bytes = bytes.subspan(16 * records);
            continue;
        }
#endif
        // A record goes on where the last left off, up to its size and the next 64 KiB.
        if (record_size_ != 0 && address != record_address_ + record_size_ && !End_Record()) return false;
        const std::uint64_t to_boundary = 0x10000 - ((address - origin_) & 0xFFFF);
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(record_bytes_ - record_size_, to_boundary));
        if (record_size_ == 0 && bytes.size() >= room) {
            // A whole record in the bytes given: written from them, not gathered first.
            if (!Record(address, bytes.first(room))) return false;
            address += room;
            bytes = bytes.subspan(room);
            continue;
        }
        if (record_size_ == 0) record_address_ = address;
        const std::size_t count = std::min(room, bytes.size());
        std::copy_n(bytes.begin(), count, record_ + record_size_);
        record_size_ += count;
        address += count;
        bytes = bytes.subspan(count);
        if ((record_size_ == record_bytes_ || ((address - origin_) & 0xFFFF) == 0) && !End_Record()) return false;
    }
    return true;
}

Conversion_Failure Hex_Writer::Finish(const std::optional<Image::Start_Address>& start) {
    // The order is that of the file, and the first failure skips the rest. The last text is still
    // in the buffer, so Flush is needed even for a tiny image.
    if (End_Record() && (!start || Line(static_cast<std::uint8_t>(start->type), 0, start->bytes)) && Line(1, 0, {}))
        Flush();
    return failure_;
}

}  // namespace

std::vector<Image_Span> Joined(std::vector<Image_Span> spans) {
    std::erase_if(spans, [](Image_Span span) { return span.Size() == 0; });
    std::sort(spans.begin(), spans.end(), [](Image_Span a, Image_Span b) { return a.start < b.start; });
    std::vector<Image_Span> joined;
    for (const auto span : spans) {
        if (!joined.empty() && span.start <= joined.back().end) joined.back().end = std::max(joined.back().end, span.end);
        else joined.push_back(span);
    }
    return joined;
}

Conversion_Failure Write_Hex(const Image& image, Image_Span span, const Hex_Output& format, Output_File& file) {
    const std::uint64_t shift = format.base.address;
    std::uint64_t last = 0;
    if (auto failure = Text_Extent(image, span, format.filled, shift, last)) return failure;
    // A segment base frames every 64 KiB from it while the segment numbers
    // stay 16-bit; else linear addresses say the same.
    std::optional<std::uint32_t> segment_base;
    if (format.base.type == 2 && (shift >> 4) + (last == 0 ? 0 : (last - 1) >> 16) * 0x1000 <= 0xFFFF)
        segment_base = format.base.address;
    Hex_Writer writer(file, format.record_bytes, segment_base);
    Walk_Text(image, span, format.filled, [&](std::uint64_t address, std::span<const std::uint8_t> bytes) {
        return writer.Data(address + shift, bytes);
    });
    if (writer.Failure()) return writer.Failure();
    return writer.Finish(image.Start());
}
