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
    // 32-bit CRCs take the CPU's carry-less multiplication when it has one,
    // on its widest vectors; clmul keeps to 16-byte ones and tables to the
    // tables alone (to compare them).
    enum class Engine { fastest, clmul, tables };
    explicit Crc(const Crc_Parameters& parameters, Engine engine = Engine::fastest);
    inline void Update(std::span<const std::uint8_t> bytes);
    // The same byte, count times: the fill between data.
    void Update_Repeated(std::uint8_t byte, std::uint64_t count);
    std::uint32_t Value() const;

    static std::uint32_t Of(const Crc_Parameters& parameters, std::span<const std::uint8_t> bytes);

private:
    void Update_Other(std::span<const std::uint8_t> bytes);
    // The register r after bytes in the order they enter it.
    std::uint32_t Table_Run(std::uint32_t r, const std::uint8_t* p, std::size_t n) const;
    // Out of line: its buffer would cost every other call its stack's guard.
    [[gnu::noinline]] void Table_Words(std::span<const std::uint8_t> bytes);
    void Fold_In(const std::uint8_t* p, std::size_t n);
    void Fold_Steps(const std::uint8_t* p, std::size_t steps);

    Crc_Parameters parameters_;
    // Reflected: the register in the low bits. Otherwise at the top of 32.
    std::uint32_t register_;
    std::array<std::array<std::uint32_t, 256>, 8> tables_;
    Crc_Fold::Kernel kernel_ = Crc_Fold::Kernel::none;
    std::size_t step_ = 0;
    unsigned step_shift_ = 0;  // step_ is 1 << step_shift_
    Crc_Fold::Calls fold_{};
    Crc_Fold::Constants fold_constants_{};
    bool folding_ = false;  // the lanes hold the register and the steps so far
    Crc_Fold::Lanes lanes_;
    // Bytes not yet in the register: less than a step when folding, else
    // less than a word when fed by words.
    std::uint8_t pending_[Crc_Fold::Step_Of(Crc_Fold::Kernel::wide)] = {};
    std::size_t pending_size_ = 0;
};

// Inline: an image's blocks come whole, one after the other, straight to the lanes.
inline void Crc::Update(std::span<const std::uint8_t> bytes) {
    if (folding_ && pending_size_ == 0 && (bytes.size() & (step_ - 1)) == 0 && !bytes.empty()) {
        fold_.fold(fold_constants_, bytes.data(), bytes.size() >> step_shift_, lanes_);
        return;
    }
    Update_Other(bytes);
}

#endif
