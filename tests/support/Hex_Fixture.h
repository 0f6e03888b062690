// The Intel HEX inputs that tests and benchmarks make in memory: a whole
// 64 KiB image of pseudo-random bytes, and the inputs built from it.
#ifndef TARVOSS_TESTS_SUPPORT_HEX_FIXTURE_H
#define TARVOSS_TESTS_SUPPORT_HEX_FIXTURE_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Hex_Fixture {

constexpr std::size_t kImageSize = 64 * 1024;
// Real toolchains for this target write CR LF.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEndOfFile = ":00000001FF\r\n";
// Extended linear address 0: accepted by every peer, passed over by the converter.
constexpr std::string_view kExtendedAddressZero = ":020000040000FA\r\n";

// The seed of the benchmarks' image.
constexpr std::uint32_t kSeed = 8051;

// The same bytes for a seed on every run, so inputs and outputs are
// comparable; another seed, another image.
std::vector<std::uint8_t> Image_Bytes(std::uint32_t seed = kSeed);

// The image as data records of record_size bytes from address 0 on, without
// an end-of-file record.
std::string Image_Records(std::span<const std::uint8_t> image, std::size_t record_size = 16);
std::string Image_Records(std::size_t record_size);

// The image in 16-byte records, then the end-of-file record.
std::string Hex_File(std::span<const std::uint8_t> image);

enum class Kind {
    image,     // the image in 16-byte records, then end of file
    padded,    // the image, extended-address records up to the size, end of file
    repeated,  // the image again and again up to the size (identical duplicates), end of file
};

// The input of that kind, at most size bytes (the image alone for Kind::image).
std::string Input(Kind kind, std::size_t size);

// A 32-bit firmware file as an STM32 toolchain writes one: size bytes (the
// 64 KiB image over and over) from base on, in 16-byte records, with a
// type 04 record before each 64 KiB; and the image any tool must make of it.
std::string Linear_Input(std::uint32_t base, std::size_t size);
std::vector<std::uint8_t> Linear_Image(std::size_t size);

}  // namespace Hex_Fixture

#endif
