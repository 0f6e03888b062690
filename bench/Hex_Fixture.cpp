/*
 * Builds Intel HEX text, and the bytes it stands for, in memory for the benchmarks. A generator
 * with a fixed seed makes one image of kImageSize bytes. Image_Records cuts that image into data
 * records, which Input pads or repeats up to a wanted size. Linear_Image repeats the same bytes to
 * another length and Linear_Input writes them as records from a 32-bit base, so the text and the
 * image of one size belong together.
 */
#include "Hex_Fixture.h"

#include <algorithm>
#include <random>

namespace Hex_Fixture {

namespace {

void Append_Hex(std::string& text, std::uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
}

}  // namespace

// The data may hold at most 255 bytes: the count field is one byte, while the loop below writes
// whatever it is given.
std::string Record(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) {
    std::string text = ":";
    const auto high = static_cast<std::uint8_t>(address >> 8);
    const auto low = static_cast<std::uint8_t>(address & 0xFF);
    const auto count = static_cast<std::uint8_t>(data.size());
    unsigned sum = 0u + count + high + low + type;
    Append_Hex(text, count);
    Append_Hex(text, high);
    Append_Hex(text, low);
    Append_Hex(text, type);
    for (const std::uint8_t byte : data) {
        Append_Hex(text, byte);
        sum += byte;
    }
    // The checksum brings the record's byte sum to 0 modulo 256: a sum of 0x01 gives FF. The last
    // mask turns 0x100, from a sum ending in 00, into 00.
    Append_Hex(text, static_cast<std::uint8_t>((0x100 - (sum & 0xFF)) & 0xFF));
    text += kLineEnd;
    return text;
}

std::vector<std::uint8_t> Image_Bytes() {
    // Reseeding on each call makes separate calls return the same bytes.
    std::mt19937 engine(8051);
    std::uniform_int_distribution<unsigned> byte(0, 255);
    std::vector<std::uint8_t> image(kImageSize);
    for (auto& b : image) b = static_cast<std::uint8_t>(byte(engine));
    return image;
}

std::string Image_Records(std::size_t record_size) {
    const auto image = Image_Bytes();
    std::string text;
    // record_size must be above zero, or the loop would not advance. The last record takes what is
    // left.
    for (std::size_t at = 0; at < image.size(); at += record_size) {
        const auto data = std::span(image).subspan(at, std::min(record_size, image.size() - at));
        text += Record(0, static_cast<std::uint16_t>(at), data);
    }
    return text;
}

std::string Input(Kind kind, std::size_t size) {
    const std::string image = Image_Records(16);
    std::string text = image;
    switch (kind) {
        case Kind::image: break;
        case Kind::padded:
            // The end record is counted in, so size is a ceiling. A size too small for one more
            // filler leaves the image once, plus the end record.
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
        // Data records carry the low 16 address bits, so the upper half is sent first and again at
        // each 64 KiB boundary. From 0x08000000 the value bytes are 08 00, and at 0x08010000 they
        // are 08 01. The steps of 16 land on a boundary only if base is a multiple of 16.
        if (at == 0 || address % 0x10000 == 0) {
            const auto high = static_cast<std::uint16_t>(address >> 16);
            const std::uint8_t value[] = {static_cast<std::uint8_t>(high >> 8), static_cast<std::uint8_t>(high)};
            text += Record(4, 0, value);
        }
        const auto data = std::span(image).subspan(at, std::min<std::size_t>(16, size - at));
        text += Record(0, static_cast<std::uint16_t>(address & 0xFFFF), data);
    }
    return text + std::string(kEndOfFile);
}

}  // namespace Hex_Fixture
