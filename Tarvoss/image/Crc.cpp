/*
 * Computes CRCs of up to 32 bits over data that arrives in pieces, with lookup tables or, at width
 * 32, a folding kernel. The constructor picks the engine and builds the tables, which the kernel
 * path needs too for its last bytes. Updates then run through Table_Run into register_ or through
 * Fold_In into lanes_, and pending_ carries bytes that do not yet fill a step or a word over to
 * the next call. Value joins these without changing them, so it can be read midway and updates can
 * go on.
 */
#include "Crc.h"

#include <algorithm>
#include <bit>
#include <cctype>

#include "Repeated_Bytes.h"

namespace {

// Bit i moves to width - 1 - i: 0x31 at width 8 becomes 0x8C.
std::uint32_t Reflect(std::uint32_t value, unsigned width) {
    std::uint32_t out = 0;
    for (unsigned i = 0; i < width; ++i) out |= ((value >> i) & 1u) << (width - 1 - i);
    return out;
}

// Width 32 has its own case because shifting a 32-bit value by 32 is undefined.
std::uint32_t Mask(unsigned width) { return width == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << width) - 1; }

// Parameters and check values as the CRC catalogue (reveng) lists them.
constexpr Crc_Preset kPresets[] = {
    {"CRC-32", {32, 0x04C11DB7, 0xFFFFFFFF, true, true, 0xFFFFFFFF}, 0xCBF43926},
    {"CRC-32C", {32, 0x1EDC6F41, 0xFFFFFFFF, true, true, 0xFFFFFFFF}, 0xE3069283},
    {"CRC-32/MPEG-2", {32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0x00000000}, 0x0376E6E7},
    {"CRC-32/BZIP2", {32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF}, 0xFC891918},
    {"CRC-32/JAMCRC", {32, 0x04C11DB7, 0xFFFFFFFF, true, true, 0x00000000}, 0x340BC6D9},
    // The reset settings of the usual MCU CRC unit, fed the image's words.
    {"CRC-32/MPEG-2-LE-WORDS", {32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0x00000000, true}, 0xBF99399C},
    {"CRC-16/IBM-3740", {16, 0x1021, 0xFFFF, false, false, 0x0000}, 0x29B1},
    {"CRC-16/XMODEM", {16, 0x1021, 0x0000, false, false, 0x0000}, 0x31C3},
    {"CRC-16/KERMIT", {16, 0x1021, 0x0000, true, true, 0x0000}, 0x2189},
    {"CRC-16/MODBUS", {16, 0x8005, 0xFFFF, true, true, 0x0000}, 0x4B37},
    {"CRC-16/ARC", {16, 0x8005, 0x0000, true, true, 0x0000}, 0xBB3D},
    {"CRC-8", {8, 0x07, 0x00, false, false, 0x00}, 0xF4},
    {"CRC-8/MAXIM-DOW", {8, 0x31, 0x00, true, true, 0x00}, 0xA1},
};

// Letter case is ignored, so "crc-32c" finds CRC-32C. The casts matter: toupper is undefined for
// most negative char values.
bool Same_Name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::span<const Crc_Preset> Crc_Presets() { return kPresets; }

const Crc_Preset* Find_Crc_Preset(std::string_view name) {
    for (const auto& preset : kPresets)
        if (Same_Name(preset.name, name)) return &preset;
    return nullptr;
}

Crc::Crc(const Crc_Parameters& parameters, Engine engine) : parameters_(parameters) {
    const unsigned width = parameters.width;
    // Folding covers 32-bit CRCs except reflected ones over little-endian words, for which no
    // order is chosen below; those and the narrower widths stay on the tables.
    if (engine != Engine::tables && width == 32 && !(parameters.refin && parameters.words_le)) {
        kernel_ = Crc_Fold::Best();
        // Asking for clmul steps down from the wide kernel; none stays none, and the tables then
        // do the work.
        if (engine == Engine::clmul && kernel_ == Crc_Fold::Kernel::wide) kernel_ = Crc_Fold::Kernel::clmul;
        const auto order = parameters.refin      ? Crc_Fold::Order::reflected
                           : parameters.words_le ? Crc_Fold::Order::msb_first_words
                                                 : Crc_Fold::Order::msb_first;
        if (kernel_ != Crc_Fold::Kernel::none) {
            step_ = Crc_Fold::Step_Of(kernel_);
            step_shift_ = static_cast<unsigned>(std::countr_zero(step_));
            fold_ = Crc_Fold::Calls_For(kernel_, order);
            fold_constants_ = Crc_Fold::Constants_For(parameters.poly, order, kernel_);
        }
    }
    if (parameters.refin) {
        // In the reflected form the register sits in the low bits and shifts right, so the
        // polynomial is mirrored once here instead of each input byte: 0x1021 at width 16 becomes
        // 0x8408.
        const std::uint32_t poly = Reflect(parameters.poly & Mask(width), width);
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            std::uint32_t r = byte;
            for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ poly : r >> 1;
            tables_[0][byte] = r;
        }
        // Table k holds a byte's effect after k further zero bytes, which lets Table_Run take
        // eight bytes in one step.
        for (std::size_t k = 1; k < 8; ++k)
            for (std::size_t byte = 0; byte < 256; ++byte)
                tables_[k][byte] = (tables_[k - 1][byte] >> 8) ^ tables_[0][tables_[k - 1][byte] & 0xFF];
        register_ = Reflect(parameters.init & Mask(width), width);
    } else {
        // Unreflected CRCs are kept at the top of the 32 bits, so one table routine serves the
        // different widths: 0x1021 at width 16 becomes 0x10210000. Value shifts the result back
        // down.
        const std::uint32_t poly = (parameters.poly & Mask(width)) << (32 - width);
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            std::uint32_t r = byte << 24;
            for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ poly : r << 1;
            tables_[0][byte] = r;
        }
        for (std::size_t k = 1; k < 8; ++k)
            for (std::size_t byte = 0; byte < 256; ++byte)
                tables_[k][byte] = (tables_[k - 1][byte] << 8) ^ tables_[0][tables_[k - 1][byte] >> 24];
        register_ = (parameters.init & Mask(width)) << (32 - width);
    }
}

std::uint32_t Crc::Table_Run(std::uint32_t r, const std::uint8_t* p, std::size_t n) const {
    const auto& t = tables_;
    if (parameters_.refin) {
        for (; n >= 8; n -= 8, p += 8) {
            const std::uint32_t a = r ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                         std::uint32_t{p[3]} << 24);
            // The block's first byte has seven more after it and so uses table 7, the last uses
            // table 0. The register overlaps only the first four bytes.
            r = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][p[4]] ^
                t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        }
        for (; n > 0; --n) r = (r >> 8) ^ t[0][(r ^ *p++) & 0xFF];
    } else {
        for (; n >= 8; n -= 8, p += 8) {
            const std::uint32_t a = r ^ (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                         std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]});
            r = t[7][a >> 24] ^ t[6][(a >> 16) & 0xFF] ^ t[5][(a >> 8) & 0xFF] ^ t[4][a & 0xFF] ^ t[3][p[4]] ^
                t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        }
        for (; n > 0; --n) r = (r << 8) ^ t[0][(r >> 24) ^ *p++];
    }
    return r;
}

// Until folding has begun, steps must be at least 1, because start consumes one. It also takes in
// register_, which is stale from then on: the state lives in lanes_.
void Crc::Fold_Steps(const std::uint8_t* p, std::size_t steps) {
    if (!folding_) {
        fold_.start(register_, p, lanes_);
        folding_ = true;
        p += step_;
        --steps;
    }
    if (steps > 0) fold_.fold(fold_constants_, p, steps, lanes_);
}

// Whole steps straight from the bytes given; what is left of a step waits.
void Crc::Fold_In(const std::uint8_t* p, std::size_t n) {
    const std::size_t step = step_;
    // Older bytes must go first, so a part-filled step is completed before whole steps are read
    // from p. With a step of 64 and 60 bytes waiting, 10 new ones give 4 to that step and leave 6
    // waiting.
    if (pending_size_ > 0) {
        const std::size_t take = std::min(step - pending_size_, n);
        std::copy(p, p + take, pending_ + pending_size_);
        pending_size_ += take;
        p += take;
        n -= take;
        if (pending_size_ < step) return;
        Fold_Steps(pending_, 1);
        pending_size_ = 0;
    }
    const std::size_t steps = n / step;
    if (steps > 0) Fold_Steps(p, steps);
    std::copy(p + steps * step, p + n, pending_);
    pending_size_ = n - steps * step;
}

void Crc::Update_Other(std::span<const std::uint8_t> bytes) {
    if (kernel_ != Crc_Fold::Kernel::none) {
        Fold_In(bytes.data(), bytes.size());
        return;
    }
    if (!parameters_.words_le) {
        register_ = Table_Run(register_, bytes.data(), bytes.size());
        return;
    }
    Table_Words(bytes);
}

void Crc::Table_Words(std::span<const std::uint8_t> bytes) {
    // Each word's bytes, most significant first: the four in reverse.
    std::uint8_t swapped[4096];
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Single bytes finish a word begun in an earlier call or store a tail of under four;
        // otherwise whole words go in blocks. With 3 bytes waiting, 5 new ones complete one word
        // and then form another.
        if (pending_size_ > 0 || bytes.size() - i < 4) {
            pending_[pending_size_++] = bytes[i++];
            if (pending_size_ == 4) {
                const std::uint8_t word[4] = {pending_[3], pending_[2], pending_[1], pending_[0]};
                register_ = Table_Run(register_, word, 4);
                pending_size_ = 0;
            }
            continue;
        }
        std::size_t n = 0;
        for (; n + 4 <= sizeof swapped && bytes.size() - i >= 4; n += 4, i += 4) {
            swapped[n] = bytes[i + 3];
            swapped[n + 1] = bytes[i + 2];
            swapped[n + 2] = bytes[i + 1];
            swapped[n + 3] = bytes[i];
        }
        register_ = Table_Run(register_, swapped, n);
    }
}

void Crc::Update_Repeated(std::uint8_t byte, std::uint64_t count) { Feed_Repeated(*this, byte, count); }

std::uint32_t Crc::Value() const {
    std::uint32_t r = register_;
    std::size_t whole_words = 0;
    if (kernel_ != Crc_Fold::Kernel::none) {
        if (folding_) {
            std::uint8_t folded[16];
            fold_.finish(fold_constants_, lanes_, folded);
            // The 16 folded bytes stand for everything folded so far, the initial register
            // included, so this run starts from 0.
            r = Table_Run(0, folded, sizeof folded);
        }
        // Bytes short of a step wait in input order, so their whole words are reversed here: 11
        // waiting make two words and three single bytes. Without a kernel, less than a word waits.
        if (parameters_.words_le) whole_words = pending_size_ / 4;
    }
    for (std::size_t i = 0; i < whole_words; ++i) {
        const std::uint8_t* w = pending_ + 4 * i;
        const std::uint8_t word[4] = {w[3], w[2], w[1], w[0]};
        r = Table_Run(r, word, 4);
    }
    // The bytes of a word begun go in one at a time.
    r = Table_Run(r, pending_ + 4 * whole_words, pending_size_ - 4 * whole_words);
    const unsigned width = parameters_.width;
    std::uint32_t value = parameters_.refin ? r : r >> (32 - width);
    if (parameters_.refin != parameters_.refout) value = Reflect(value, width);
    return (value ^ parameters_.xorout) & Mask(width);
}

std::uint32_t Crc::Of(const Crc_Parameters& parameters, std::span<const std::uint8_t> bytes) {
    Crc crc(parameters);
    crc.Update(bytes);
    return crc.Value();
}
