#include "Lookahead.h"

#include <functional>

#include "Hex_Digits.h"

namespace {

constexpr std::uint8_t kDataRecord = 0;

}  // namespace

void Lookahead::Advance(std::u8string_view window, const Extended_Address& base, Record_Sink& sink) {
    const char8_t* const begin = window.data();
    const char8_t* const end = begin + window.size();
    unsigned wanted = 1;  // one for each line that moves the base keeps the distance
    // Behind the window or too far ahead of it, as when the reader has
    // filled its buffer anew: again from the window's start.
    if (std::less<const char8_t*>{}(next_, begin) || std::less<const char8_t*>{}(end, next_) ||
        static_cast<std::size_t>(next_ - begin) > kFarthest) {
        next_ = begin;
        base_ = base;
        wanted = kAhead;
    }
    for (unsigned found = 0, lines = 0; found < wanted && lines < 4 * wanted; ++lines) {
        if (next_ < end && *next_ == u8'\r') ++next_;
        if (next_ < end && *next_ == u8'\n') ++next_;
        // Colon, count, address and type; anything else ends the reading ahead here.
        std::uint8_t header[4];
        unsigned sum = 0;
        if (end - next_ < 9 || *next_ != u8':' || !Hex_Digits::Decode_Four(next_ + 1, header, sum)) return;
        const std::size_t size = 11 + 2 * std::size_t{header[0]};
        if (static_cast<std::size_t>(end - next_) < size) return;
        if (header[3] == kDataRecord) {
            sink.Expect(std::uint64_t{base_.Base()} + (header[1] * 256u + header[2]));
            ++found;
        } else if (header[0] == 2) {
            int digits[4];
            for (std::size_t i = 0; i < 4; ++i) digits[i] = Hex_Digits::kValue[static_cast<std::uint8_t>(next_[9 + i])];
            const std::uint8_t value[2] = {static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
                                           static_cast<std::uint8_t>(digits[2] * 16 + digits[3])};
            if ((digits[0] | digits[1] | digits[2] | digits[3]) >= 0) base_.Note(header[3], value);
        }
        next_ += size;
    }
}
