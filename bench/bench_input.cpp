// Writes one benchmark input, or with "binary" the image every tool must
// make of it: tarvoss-bench-input KIND SIZE OUTPUT. The 32-bit kinds:
// "linear" SIZE bytes at 0x08000000 (and "linear-binary" its image), "one"
// a single record there, "far" two bytes at 0 and two at 0xFFFFFFF0.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Hex_Fixture.h"
#include "Record_Line.h"

namespace {

std::optional<std::string> Content(std::string_view kind, std::size_t size) {
    if (kind == "binary") {
        const auto image = Hex_Fixture::Image_Bytes();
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
        std::fprintf(stderr, "usage: tarvoss-bench-input image|padded|repeated|binary|linear|linear-binary|one|far SIZE OUTPUT\n");
        return 2;
    }
    const auto text = Content(argv[1], std::strtoull(argv[2], nullptr, 10));
    if (!text) {
        std::fprintf(stderr, "tarvoss-bench-input: unknown kind %s\n", argv[1]);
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
