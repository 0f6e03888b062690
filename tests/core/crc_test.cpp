// The CRC engine against itself: the carry-less folding on the widest
// vectors and on 16-byte ones (where the CPU has them) and the tables give
// the same value for every preset, whatever the length and however the
// bytes are cut into pieces; each preset gives the catalogue's check value.
// (Against an outside reference: tests/cli.)
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "image/Crc.h"
#include "image/Sha256.h"

namespace {

std::vector<std::uint8_t> Random_Bytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

std::uint32_t In_Pieces(const Crc_Parameters& parameters, Crc::Engine engine, std::span<const std::uint8_t> bytes,
                        unsigned seed) {
    std::mt19937 random(seed);
    Crc crc(parameters, engine);
    for (std::size_t at = 0; at < bytes.size();) {
        // Around the steps of both foldings, a value asked for on the way.
        const std::size_t n = std::min<std::size_t>(bytes.size() - at, random() % 600);
        crc.Update(bytes.subspan(at, n));
        at += n;
        if (random() % 8 == 0) (void)crc.Value();
    }
    return crc.Value();
}

}  // namespace

TEST(Crc, EveryPresetGivesTheCataloguesCheckValue) {
    static constexpr char kCheck[] = "123456789";
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(kCheck), sizeof kCheck - 1);
    for (const auto& preset : Crc_Presets()) {
        EXPECT_EQ(Crc::Of(preset.parameters, bytes), preset.check) << preset.name;
        EXPECT_EQ(Crc(preset.parameters, Crc::Engine::tables).Value(), Crc(preset.parameters).Value()) << preset.name;
    }
}

TEST(Crc, FoldingAndTablesAgreeAtEveryLengthAndCut) {
    const auto bytes = Random_Bytes(70000, 7);
    for (const auto& preset : Crc_Presets()) {
        for (std::size_t size : {0u, 1u, 3u, 15u, 63u, 64u, 65u, 127u, 128u, 129u, 255u, 256u, 257u, 511u, 512u, 513u,
                                 1000u, 4096u, 70000u}) {
            const auto part = std::span(bytes).first(size);
            Crc tables(preset.parameters, Crc::Engine::tables);
            tables.Update(part);
            for (const auto engine : {Crc::Engine::fastest, Crc::Engine::clmul}) {
                Crc folded(preset.parameters, engine);
                folded.Update(part);
                EXPECT_EQ(folded.Value(), tables.Value()) << preset.name << ", " << size << " bytes";
            }
        }
        const auto whole = Crc::Of(preset.parameters, bytes);
        unsigned seed = 1;
        for (const auto engine : {Crc::Engine::fastest, Crc::Engine::clmul, Crc::Engine::tables})
            EXPECT_EQ(In_Pieces(preset.parameters, engine, bytes, seed++), whole) << preset.name;
    }
}

TEST(Crc, RepeatedBytesAreTheBytesRepeated) {
    const auto& parameters = Find_Crc_Preset("crc-32")->parameters;  // names in any case
    Crc repeated(parameters);
    repeated.Update_Repeated(0xFF, 10000);
    EXPECT_EQ(repeated.Value(), Crc::Of(parameters, std::vector<std::uint8_t>(10000, 0xFF)));
    EXPECT_EQ(Find_Crc_Preset("CRC-64"), nullptr);
}

TEST(Sha256, KnownDigests) {
    Sha256 empty;
    EXPECT_EQ(empty.Hex_Digest(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    Sha256 abc;
    abc.Update(std::span(reinterpret_cast<const std::uint8_t*>("abc"), 3));
    EXPECT_EQ(abc.Hex_Digest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A million 'a's, fed unevenly: the padding across block edges.
    Sha256 million;
    million.Update_Repeated('a', 999'937);
    million.Update_Repeated('a', 63);
    EXPECT_EQ(million.Hex_Digest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}
