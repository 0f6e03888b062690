// Writes one input of the fixtures that tests, comparisons and benchmarks
// share, or with "binary" the image every tool must make of the benchmark
// input: tarvoss-test-input KIND SIZE OUTPUT. "seeded" the whole 64 KiB
// image of the seed SIZE, and "seeded-binary" that image. The 32-bit kinds:
// "linear" SIZE bytes at 0x08000000 (and "linear-binary" its image), "one"
// a single record there, "far" two bytes at 0 and two at 0xFFFFFFF0.
// "descending" and "shuffled" the linear image's records last first and in
// a fixed random order, "regions" SIZE bytes in 1,000 regions 64 KiB and
// more apart from 0x08000000 on, "split" SIZE regions of 16 bytes.
// "random" a varied file for comparing two builds, SIZE its seed: records
// of every kind at scattered addresses under both kinds of extended
// address, overlaps, comments, blank lines, slips, mixed line ends.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Hex_Fixture.h"
#include "Record_Line.h"

namespace {

struct Piece {
    std::uint32_t address;
    std::vector<std::uint8_t> data;  // never across a 64 KiB boundary
};

// The pieces as records in the order given, each under a type 04 record
// when its 64 KiB segment is not the one before's, then end of file.
std::string Records_Of(const std::vector<Piece>& pieces) {
    const std::string end(Hex_Fixture::kLineEnd);
    std::string text;
    long segment = -1;
    for (const auto& piece : pieces) {
        const auto high = static_cast<long>(piece.address >> 16);
        if (high != segment) {
            text += Record(0, 4, {static_cast<std::uint8_t>(high >> 8), static_cast<std::uint8_t>(high)}) + end;
            segment = high;
        }
        text += Record(piece.address & 0xFFFF, 0, piece.data) + end;
    }
    return text + std::string(Hex_Fixture::kEndOfFile);
}

// The linear image's 16-byte records from base on.
std::vector<Piece> Linear_Pieces(std::uint32_t base, std::size_t size) {
    const auto image = Hex_Fixture::Linear_Image(size);
    std::vector<Piece> pieces;
    for (std::size_t at = 0; at < size; at += 16) {
        const auto first = image.begin() + static_cast<std::ptrdiff_t>(at);
        pieces.push_back({static_cast<std::uint32_t>(base + at),
                          std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(std::min<std::size_t>(16, size - at)))});
    }
    return pieces;
}

// size bytes of the linear image in count regions, each starting 64 KiB
// past the end of the one before (kept on 16-byte records).
std::vector<Piece> Region_Pieces(std::uint32_t base, std::size_t size, std::size_t count) {
    const std::size_t each = (size / count + 15) / 16 * 16;
    std::vector<Piece> pieces;
    std::uint64_t at = base;
    for (std::size_t region = 0; region < count; ++region) {
        for (auto& piece : Linear_Pieces(static_cast<std::uint32_t>(at), each)) pieces.push_back(std::move(piece));
        at += each + 0x10000;
    }
    return pieces;
}

std::string Random_Input(std::uint32_t seed) {
    std::mt19937 engine(seed);
    const auto pick = [&engine] { return static_cast<unsigned>(engine()); };
    const auto chance = [&](unsigned percent) { return pick() % 100 < percent; };
    const auto bytes = [&](unsigned most) {
        std::vector<std::uint8_t> data(pick() % (most + 1));
        for (auto& byte : data) byte = static_cast<std::uint8_t>(chance(20) ? 0xFF : pick());
        return data;
    };
    const std::string ends[] = {"\r\n", "\n", "\r"};
    const std::string& end = ends[pick() % 3];
    std::string text = chance(5) ? "\xEF\xBB\xBF" : "";
    std::vector<std::pair<unsigned, std::vector<std::uint8_t>>> placed;
    const unsigned lines = 1 + pick() % 40;
    for (unsigned n = 0; n < lines; ++n) {
        const unsigned kind = pick() % 100;
        std::string line;
        if (kind < 45) {
            const unsigned address = chance(70) ? pick() % 0x400 : pick() % 0x10000;
            auto data = bytes(32);
            placed.push_back({address, data});
            line = Record(address, 0, data);
        } else if (kind < 52 && !placed.empty()) {
            auto [address, data] = placed[pick() % placed.size()];
            if (chance(30) && !data.empty()) data[pick() % data.size()] ^= 0x5A;  // a conflict
            line = Record(address, 0, data);
        } else if (kind < 62) {
            const std::uint8_t high = static_cast<std::uint8_t>(chance(50) ? 0 : pick() % 4);
            line = Record(0, chance(60) ? 4 : 2, {high, static_cast<std::uint8_t>(chance(50) ? 0 : pick())});
        } else if (kind < 66) {
            line = Record(0, chance(50) ? 3 : 5, bytes(5));
        } else if (kind < 70) {
            line = Record(pick() % 0x10000, 6 + pick() % 250, bytes(4));
        } else if (kind < 74) {
            line = Record(0, 1, {});
        } else if (kind < 80) {
            line = chance(50) ? "; a comment" : "";
        } else if (kind < 84) {
            line = Record(pick() % 0x100, 0, bytes(8));
            line.back() = line.back() == '0' ? '1' : '0';  // a checksum slip
        } else if (kind < 88) {
            line = "  " + Record(pick() % 0x100, 0, bytes(8)) + "  ";
        } else {
            line = Record(0xFF00 + pick() % 0x100, 0, bytes(255));
        }
        if (chance(5)) for (auto& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        text += line + end;
    }
    return text;
}

std::optional<std::string> Content(std::string_view kind, std::size_t size) {
    if (kind == "random") return Random_Input(static_cast<std::uint32_t>(size));
    if (kind == "binary") {
        const auto image = Hex_Fixture::Image_Bytes();
        return std::string(image.begin(), image.end());
    }
    if (kind == "seeded") return Hex_Fixture::Hex_File(Hex_Fixture::Image_Bytes(static_cast<std::uint32_t>(size)));
    if (kind == "seeded-binary") {
        const auto image = Hex_Fixture::Image_Bytes(static_cast<std::uint32_t>(size));
        return std::string(image.begin(), image.end());
    }
    if (kind == "image") return Hex_Fixture::Input(Hex_Fixture::Kind::image, size);
    if (kind == "padded") return Hex_Fixture::Input(Hex_Fixture::Kind::padded, size);
    if (kind == "repeated") return Hex_Fixture::Input(Hex_Fixture::Kind::repeated, size);
    constexpr std::uint32_t kFlash = 0x08000000;
    if (kind == "linear") return Hex_Fixture::Linear_Input(kFlash, size);
    if (kind == "linear-binary") {
        const auto image = Hex_Fixture::Linear_Image(size);
        return std::string(image.begin(), image.end());
    }
    if (kind == "one") return Hex_Fixture::Linear_Input(kFlash, 16);
    if (kind == "descending" || kind == "shuffled") {
        auto pieces = Linear_Pieces(kFlash, size);
        if (kind == "descending") std::reverse(pieces.begin(), pieces.end());
        else std::shuffle(pieces.begin(), pieces.end(), std::mt19937(8051));
        return Records_Of(pieces);
    }
    if (kind == "regions") return Records_Of(Region_Pieces(kFlash, size, 1000));
    if (kind == "split") {
        // 16 bytes, 0x10000 free addresses, 16 bytes: as many as 65,535 fit.
        std::vector<Piece> pieces;
        for (std::size_t region = 0; region < size; ++region)
            pieces.push_back({static_cast<std::uint32_t>(region * 0x10010), std::vector<std::uint8_t>(16, static_cast<std::uint8_t>(region))});
        return Records_Of(pieces);
    }
    if (kind == "far") {
        const std::vector<std::uint8_t> bytes = {0x00, 0xAA};
        const std::vector<std::uint8_t> top = {0xFF, 0xFF};
        const std::string end(Hex_Fixture::kLineEnd);
        return Record(0, 0, bytes) + end + Record(0, 4, top) + end + Record(0xFFF0, 0, bytes) + end +
               std::string(Hex_Fixture::kEndOfFile);
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: tarvoss-test-input KIND SIZE OUTPUT (kinds: see the source's first lines)\n");
        return 2;
    }
    const auto text = Content(argv[1], std::strtoull(argv[2], nullptr, 10));
    if (!text) {
        std::fprintf(stderr, "tarvoss-test-input: unknown kind %s\n", argv[1]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out) {
        std::perror(argv[3]);
        return 1;
    }
    const bool written = std::fwrite(text->data(), 1, text->size(), out) == text->size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
