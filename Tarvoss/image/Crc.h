// Cyclic redundancy checks of any width up to 32 bits, by their catalogue
// parameters, eight bytes a step; and the named presets users ask for.
#ifndef TARVOSS_CRC_H
#define TARVOSS_CRC_H

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "Crc_Fold.h"

struct Crc_Parameters {
    unsigned width = 32;  // 1 to 32 bits, stored in (width + 7) / 8 bytes
    std::uint32_t poly = 0;
    std::uint32_t init = 0;
    bool refin = false;
    bool refout = false;
    std::uint32_t xorout = 0;
    // Fed as 32-bit little-endian words, most significant bit first, as an
    // MCU's CRC unit takes words written to it; bytes after the last whole
    // word one at a time.
    bool words_le = false;
};

struct Crc_Preset {
    std::string_view name;
    Crc_Parameters parameters;
    std::uint32_t check;  // over the ASCII bytes "123456789"
};

std::span<const Crc_Preset> Crc_Presets();
// By name, upper or lower case alike; nullptr for none.
const Crc_Preset* Find_Crc_Preset(std::string_view name);

class Crc {
public:
    // Reflected 32-bit CRCs take the CPU's carry-less multiplication when
    // it has one, unless told the tables alone (to compare the two).
    enum class Engine { fastest, tables };
    explicit Crc(const Crc_Parameters& parameters, Engine engine = Engine::fastest);
    void Update(std::span<const std::uint8_t> bytes);
    // The same byte, count times: the fill between data.
    void Update_Repeated(std::uint8_t byte, std::uint64_t count);
    std::uint32_t Value() const;

    static std::uint32_t Of(const Crc_Parameters& parameters, std::span<const std::uint8_t> bytes);

private:
    void Bytes(const std::uint8_t* p, std::size_t n);

    Crc_Parameters parameters_;
    // Reflected: the register in the low bits. Otherwise at the top of 32.
    std::uint32_t register_;
    std::array<std::array<std::uint32_t, 256>, 8> tables_;
    bool fold_ = false;
    Crc_Fold::Constants fold_constants_{};
    std::uint8_t pending_[4] = {};  // a word begun, when fed by words
    std::size_t pending_size_ = 0;
};

#endif
