#include "Lookahead.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "Hex_Digits.h"

namespace {

constexpr std::uint8_t kDataRecord = 0;

}  // namespace

void Lookahead::Advance(std::u8string_view window, const Extended_Address& base, Record_Sink& sink) {
    const char8_t* const begin = window.data();
    const char8_t* const end = begin + window.size();
    unsigned wanted = owed_;
    owed_ = 0;
    // Behind the window or too far ahead of it, as when the reader has
    // filled its buffer anew: again from the window's start.
    if (std::less<const char8_t*>{}(next_, begin) || std::less<const char8_t*>{}(end, next_) ||
        static_cast<std::size_t>(next_ - begin) > 2 * kFarthest) {
        // The window begins at the LF of a line ended by CR LF.
        next_ = begin + (begin != end && *begin == u8'\n');
        base_ = base;
        wanted = kAhead;
    }
    // Lines are read ahead up to kFarthest bytes, each with a line end and one more byte in the window.
    const std::size_t reach = std::min(window.size(), kFarthest + 14);
    if (reach < 14) return;
    const char8_t* const stop = begin + (reach - 14);
    std::uint64_t addresses[kFarthestRecords];
    unsigned found = 0;
    while (found < wanted && next_ <= stop && *next_ == u8':') {
        std::uint64_t header;
        std::memcpy(&header, next_ + 1, 8);
        const std::uint64_t fields = Hex_Digits::Byte_Lanes(Hex_Digits::Nibbles(header));  // count, address high and low, type
        const auto count = static_cast<std::uint8_t>(fields);
        const auto type = static_cast<std::uint8_t>(fields >> 48);
        const std::size_t size = 11 + 2 * std::size_t{count};
        // Anything but a record ending where its count says ends the reading ahead here.
        if (static_cast<std::size_t>(end - next_) <= size + 1) break;
        const char8_t line_end = next_[size];
        if (line_end != u8'\r' && line_end != u8'\n') break;
        if (type == kDataRecord) {
            const auto address = static_cast<std::uint32_t>((fields >> 16 & 0xFF) << 8 | (fields >> 32 & 0xFF));
            addresses[found++] = std::uint64_t{base_.Base()} + address;
        } else if (count == 2) {
            std::uint32_t digits;
            std::memcpy(&digits, next_ + 9, 4);
            const std::uint64_t value = Hex_Digits::Byte_Lanes(Hex_Digits::Nibbles(digits));
            const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 16)};
            base_.Note(type, bytes);
        }
        next_ += size + 1 + (line_end == u8'\r' && next_[size + 1] == u8'\n');
    }
    if (found != 0) sink.Expect({addresses, found});
}
