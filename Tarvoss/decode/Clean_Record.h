// The record as nearly every line holds it: ':' (or an S-record's "S" and
// type) first, every field two hexadecimal digits, and the line's end (CR
// or LF) right after the checksum. Such a line is decoded in a few word or
// vector steps; any other line is left to the field-by-field reader, which
// reads a clean one the same way.
#ifndef TARVOSS_CLEAN_RECORD_H
#define TARVOSS_CLEAN_RECORD_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Clean_Record {

// Bytes past a window's end that Decode may read (and ignore), and the
// size of the buffer it decodes into: 32-byte steps over 260 bytes.
constexpr std::size_t kReadAhead = 64;
constexpr std::size_t kBufferSize = 288;

struct Fields {
    std::uint8_t count = 0;
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    std::uint8_t type = 0;
    std::uint8_t checksum = 0;
    unsigned sum = 0;                // of the count, the address, the type and the data
    const std::uint8_t* data = nullptr;  // count bytes, in Decode's buffer
    // Where the Plemondra calls on the record take and leave their bytes:
    // here rather than in a buffer on the stack, which hardened builds guard
    // on every call.
    std::uint8_t call_bytes[2] = {0, 0};
    std::uint16_t call_sum = 0;
};

// Word steps everywhere; SSE2 vectors where the build has them (x86-64);
// AVX2 ones where the processor has them too. A path the build or the
// processor lacks falls back to the next narrower one.
enum class Path { portable, vector, wide };
// The widest this processor runs, found once.
Path Best_Path();

// The clean record at the window's start: the line's size without its
// end, and its fields with the data decoded into buffer (kBufferSize bytes). 0 when
// the line is not clean or its end lies past the window; nothing is to be
// trusted then.
std::size_t Decode(std::u8string_view window, std::uint8_t* buffer, Fields& fields, Path path = Best_Path());

// Decode on one path, chosen once: a loop over records calls it straight.
using Decoder = std::size_t (*)(std::u8string_view window, std::uint8_t* buffer, Fields& fields);
Decoder Decoder_For(Path path);

// The clean S-record at the window's start ("S", a digit, then digits up
// to the line's end as its count asks): the line's size, its bytes from
// the count to the checksum in buffer, their sum in sum; 0 when it is not
// clean. Its type and checksum are the caller's to check.
using Srec_Decoder = std::size_t (*)(std::u8string_view window, std::uint8_t* buffer, unsigned& sum);
Srec_Decoder Srec_Decoder_For(Path path);

}  // namespace Clean_Record

#endif
