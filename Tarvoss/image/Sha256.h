// SHA-256 (FIPS 180-4), fed in pieces: the digest --info prints of an image.
#ifndef TARVOSS_SHA256_H
#define TARVOSS_SHA256_H

#include <array>
#include <cstdint>
#include <span>
#include <string>

class Sha256 {
public:
    void Update(std::span<const std::uint8_t> bytes);
    void Update_Repeated(std::uint8_t byte, std::uint64_t count);
    // The digest as 64 lower-case hexadecimal digits; the object is spent.
    std::string Hex_Digest();

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::uint8_t buffer_[64] = {};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes
};

#endif
