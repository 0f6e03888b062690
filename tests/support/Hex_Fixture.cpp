/*
 * Turns pseudo-random bytes into Intel HEX text of a chosen shape and size. An image is cut into
 * data records, each written through Line, and the functions for whole inputs add address records
 * or repeats and close with the end-of-file record. Nothing is kept between calls, so the default
 * image is made anew each time.
 */
#include "Hex_Fixture.h"

#include <algorithm>
#include <random>

#include "Record_Line.h"

namespace Hex_Fixture {

namespace {

// One record line with its line end, through the one builder the tests use.
std::string Line(unsigned address, unsigned type, std::span<const std::uint8_t> data) {
    return Record(address, type, std::vector<std::uint8_t>(data.begin(), data.end())) + std::string(kLineEnd);
}

}  // namespace

std::vector<std::uint8_t> Image_Bytes(std::uint32_t seed) {
    std::mt19937 engine(seed);
    // Draws unsigned values because the standard distribution does not allow 8-bit types.
    std::uniform_int_distribution<unsigned> byte(0, 255);
    std::vector<std::uint8_t> image(kImageSize);
    for (auto& b : image) b = static_cast<std::uint8_t>(byte(engine));
    return image;
}

std::string Image_Records(std::span<const std::uint8_t> image, std::size_t record_size) {
    std::string text;
    // record_size must be 1 to 255: 0 would never advance, and the count field holds one byte. The
    // last record takes what is left, so 100 bytes in records of 16 end with one of 4.
    for (std::size_t at = 0; at < image.size(); at += record_size) {
        const auto data = image.subspan(at, std::min(record_size, image.size() - at));
        text += Line(static_cast<unsigned>(at), 0, data);
    }
    return text;
}

std::string Image_Records(std::size_t record_size) { return Image_Records(Image_Bytes(), record_size); }

std::string Hex_File(std::span<const std::uint8_t> image) { return Image_Records(image) + std::string(kEndOfFile); }

std::string Input(Kind kind, std::size_t size) {
    const std::string image = Image_Records(16);
    std::string text = image;
    switch (kind) {
        case Kind::image: break;
        case Kind::padded:
            // Each test leaves room for the end-of-file record. The image is 4096 lines of 45
            // characters, 184320, so a size of 184350 fits exactly one 17-character padding record
            // and the 13 of the end.
            while (text.size() + kExtendedAddressZero.size() + kEndOfFile.size() <= size)
                text += kExtendedAddressZero;
            break;
        case Kind::repeated:
            text.reserve(size);
            while (text.size() + image.size() + kEndOfFile.size() <= size) text += image;
            break;
    }
    text += kEndOfFile;
    return text;
}

std::vector<std::uint8_t> Linear_Image(std::size_t size) {
    const auto image = Image_Bytes();
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t at = 0; at < size; ++at) bytes[at] = image[at % image.size()];
    return bytes;
}

std::string Linear_Input(std::uint32_t base, std::size_t size) {
    const auto image = Linear_Image(size);
    std::string text;
    for (std::size_t at = 0; at < size; at += 16) {
        const std::uint64_t address = base + at;
        // The first record needs its upper half even when base lies inside a 64 KiB block, as
        // 0x08004000 does. Base must be a multiple of 16, or the steps would miss the later
        // boundaries.
        if (at == 0 || address % 0x10000 == 0) {
            const auto high = static_cast<std::uint16_t>(address >> 16);
            const std::uint8_t value[] = {static_cast<std::uint8_t>(high >> 8), static_cast<std::uint8_t>(high)};
            text += Line(0, 4, value);
        }
        const auto data = std::span(image).subspan(at, std::min<std::size_t>(16, size - at));
        text += Line(static_cast<unsigned>(address & 0xFFFF), 0, data);
    }
    return text + std::string(kEndOfFile);
}

}  // namespace Hex_Fixture
