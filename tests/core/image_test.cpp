// The command line's sparse 32-bit image on its own: where regions begin
// and end, which byte a conflict names, records that meet and overlap
// across the blocks it keeps, and the same image whatever the records' order;
// and the window's image after records one after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <vector>

#include "image/Image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Piece {
    std::uint64_t address;
    Bytes data;
};

Image Image_Of(const std::vector<Piece>& pieces) {
    Image image(Image::Addressing::extended);
    for (const auto& piece : pieces) EXPECT_EQ(image.Place(piece.address, piece.data), Image::Outcome::placed);
    return image;
}

}  // namespace

TEST(Extended_Image, RegionsAreApartByAtLeast64KiB) {
    const struct {
        const char* what;
        std::vector<Piece> pieces;
        std::vector<Image_Region> regions;
    } cases[] = {
        {"nothing", {}, {}},
        {"a record with no bytes places nothing", {{0x100, {}}}, {}},
        {"0xFFFF free addresses between: one region", {{0, {1}}, {0x10000, {2}}}, {{{0, 0x10001}, 2}}},
        {"0x10000 free addresses between: two", {{0, {1}}, {0x10001, {2}}}, {{{0, 1}, 1}, {{0x10001, 0x10002}, 1}}},
        {"out of order", {{0x08000000, {1, 2}}, {0, {3}}}, {{{0, 1}, 1}, {{0x08000000, 0x08000002}, 2}}},
        {"past 4 GiB, never wrapped", {{0xFFFFFFFF, {1, 2}}}, {{{0xFFFFFFFF, 0x100000001}, 2}}},
        {"an identical overlap counts its bytes once", {{0x10, {1, 2, 3}}, {0x11, {2, 3, 4}}}, {{{0x10, 0x14}, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = Image_Of(c.pieces);
        EXPECT_EQ(image.Regions(image.Extent()), c.regions);
    }
}

TEST(Extended_Image, RegionsAndBytesOutsideAStretch) {
    const auto image = Image_Of({{0x100, {1, 2, 3, 4}}, {0x20000, {5, 6}}});
    EXPECT_EQ(image.Extent(), (Image_Span{0x100, 0x20002}));
    EXPECT_EQ(image.Regions({0x102, 0x20001}),
              (std::vector<Image_Region>{{{0x102, 0x104}, 2}, {{0x20000, 0x20001}, 1}}));
    EXPECT_EQ(image.Bytes_Outside({0x102, 0x20001}), 3u);
    EXPECT_EQ(image.Bytes_Outside({0, 0x100000000}), 0u);
    EXPECT_EQ(image.Bytes_Outside({0x105, 0x105}), 6u);
}

// A conflict names the lowest address that disagrees, whichever run holds
// it, and places nothing of the record.
TEST(Extended_Image, ConflictNamesTheLowestDisagreeingByte) {
    auto image = Image_Of({{0x10, {1, 2}}, {0x14, {5, 6}}});
    EXPECT_EQ(image.Place(0x11, Bytes{2, 9, 9, 5, 7}), Image::Outcome::conflict);
    EXPECT_EQ(image.Conflict_Address(), 0x17u - 2);  // 0x12 and 0x13 were free
    EXPECT_EQ(image.Regions(image.Extent()), (std::vector<Image_Region>{{{0x10, 0x16}, 4}}));
    EXPECT_EQ(image.Place(0x0F, Bytes{0, 1, 2, 3, 4, 5, 7}), Image::Outcome::conflict);
    EXPECT_EQ(image.Conflict_Address(), 0x15u);
    // Straight on from the last record placed, into a run placed before it.
    auto reversed = Image_Of({{0x14, {5, 6}}, {0x10, {1, 2}}});
    EXPECT_EQ(reversed.Place(0x12, Bytes{3, 4, 9}), Image::Outcome::conflict);
    EXPECT_EQ(reversed.Conflict_Address(), 0x14u);
}

// Straight on past a run's 64 KiB, then records into the gaps between
// runs and over their edges: every byte where its record put it.
TEST(Extended_Image, RunsMeetAndOverlapAcrossTheirLimit) {
    constexpr std::uint64_t kFlash = 0x08000000;
    Image image(Image::Addressing::extended);
    Bytes expected(0x20000 + 0x40, 0);
    std::vector<bool> written(expected.size(), false);
    const auto place = [&](std::size_t address, Bytes data) {
        ASSERT_EQ(image.Place(kFlash + address, data), Image::Outcome::placed) << address;
        for (std::size_t i = 0; i < data.size(); ++i) {
            expected[address + i] = data[i];
            written[address + i] = true;
        }
    };
    for (std::size_t at = 0; at < 0x18000; at += 16) {
        Bytes data(16);
        for (std::size_t i = 0; i < 16; ++i) data[i] = static_cast<std::uint8_t>(at / 16 + i);
        // Unbroken past 0x10000, where a run is full; with holes after.
        if (at < 0x10800 || (at / 16) % 3 != 1) place(at, data);
    }
    // Into the holes left, across the run limit at 0x10000, and over the end:
    // agreeing with what is there, something new elsewhere.
    const auto agreeing = [&](std::size_t address, std::size_t size) {
        Bytes data(size);
        for (std::size_t i = 0; i < size; ++i) data[i] = written[address + i] ? expected[address + i] : 0xA5;
        return data;
    };
    for (std::size_t at = 16; at < 0x18000; at += 48) place(at - 8, agreeing(at - 8, 40));
    place(0x17FF8, agreeing(0x17FF8, 0x40));
    std::uint64_t count = 0;
    for (const bool w : written) count += w;
    EXPECT_EQ(image.Regions(image.Extent()),
              (std::vector<Image_Region>{{{0x08000000, 0x08000000 + 0x17FF8 + 0x40}, count}}));
    EXPECT_EQ(image.Bytes_Outside({0, 0x08000000}), count);
    for (std::size_t at = 0; at < expected.size(); ++at) {
        if (!written[at]) continue;
        // An identical byte places; a different one names this address.
        ASSERT_EQ(image.Place(kFlash + at, Bytes{expected[at]}), Image::Outcome::placed) << at;
        ASSERT_EQ(image.Place(kFlash + at, Bytes{static_cast<std::uint8_t>(expected[at] ^ 1)}),
                  Image::Outcome::conflict);
        ASSERT_EQ(image.Conflict_Address(), kFlash + at);
    }
}

// The same records ascending, descending and shuffled, straddling block
// and page edges: the same bytes, regions and fill in the holes.
TEST(Extended_Image, RecordOrderChangesNothing) {
    std::vector<Piece> pieces;
    for (std::uint64_t at = 0x0800FF00; at < 0x08011000; at += 24)  // 24 crosses every 256-byte edge
        pieces.push_back({at, Bytes(16, static_cast<std::uint8_t>(at >> 3))});
    pieces.push_back({0xFFFFFFF8, Bytes(16, 0x42)});
    const auto image_bytes = [](const Image& image) {
        Bytes all;
        const auto extent = image.Extent();
        image.For_Each_Piece({extent.start, extent.end}, [&](std::uint64_t address, std::span<const std::uint8_t> b) {
            if (address >= 0xFFFFFF00) return true;  // the far block: counted by the regions
            const auto at = static_cast<std::size_t>(address - extent.start);
            all.resize(std::max(all.size(), at + b.size()), 0x5A);
            std::copy(b.begin(), b.end(), all.begin() + static_cast<std::ptrdiff_t>(at));
            return true;
        });
        return all;
    };
    const auto ascending = Image_Of(pieces);
    auto reversed = pieces;
    std::reverse(reversed.begin(), reversed.end());
    auto shuffled = pieces;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(8051));
    for (const auto* order : {&reversed, &shuffled}) {
        const auto image = Image_Of(*order);
        EXPECT_EQ(image.Regions(image.Extent()), ascending.Regions(ascending.Extent()));
        EXPECT_EQ(image_bytes(image), image_bytes(ascending));
    }
    const auto bytes = image_bytes(ascending);
    EXPECT_EQ(bytes[16], 0xFF);  // the 8-byte hole between the first two records
    EXPECT_EQ(bytes[24], static_cast<std::uint8_t>((0x0800FF00 + 24) >> 3));
}

// The window's image marks records placed one after another only when
// something asks: whatever asks first must see every byte of them. Each
// case places them elsewhere, so that the marks an earlier image left in
// memory it reuses cannot stand in for them.
TEST(Window_Image, RecordsOneAfterAnotherAreSeenByWhateverAsksFirst) {
    // Twenty records of sixteen bytes from base, one after another: 320 bytes.
    const auto run = [](std::uint16_t base) {
        Image image(Image::Addressing::sixteen_bit);
        Conversion_Failure failure;
        for (std::uint16_t i = 0; i < 20; ++i)
            EXPECT_TRUE(image.Data(i + 1, 0, static_cast<std::uint16_t>(base + 16 * i), Bytes(16, 0x5A), failure));
        return image;
    };
    const auto data_record = [](Image& image, std::uint64_t address, std::uint8_t byte) {
        Conversion_Failure failure;
        return image.Data(99, 0, static_cast<std::uint16_t>(address), Bytes(16, byte), failure);
    };
    const struct {
        const char* what;
        std::function<void(Image&, std::uint64_t base)> ask;
    } cases[] = {
        {"its span", [](Image& image, std::uint64_t base) { EXPECT_EQ(image.Data_Span(), (Image_Span{base, base + 320})); }},
        {"its regions",
         [](Image& image, std::uint64_t base) {
             // The window's image starts at 0.
             EXPECT_EQ(image.Regions({0, 0x10000}), (std::vector<Image_Region>{{{0, base + 320}, 320}}));
         }},
        {"the bytes outside a stretch",
         [](Image& image, std::uint64_t base) { EXPECT_EQ(image.Bytes_Outside({base, base + 64}), 256u); }},
        {"an exclusion",
         [](Image& image, std::uint64_t base) {
             EXPECT_EQ(image.Exclude({base + 256, base + 512}), 64u);
             EXPECT_EQ(image.Data_Span(), (Image_Span{base, base + 256}));
         }},
        {"its data, stretch by stretch",
         [](Image& image, std::uint64_t) {
             std::uint64_t bytes = 0;
             image.For_Each_Data({0, 0x10000}, [&](std::uint64_t, std::span<const std::uint8_t> data) {
                 bytes += data.size();
                 return true;
             });
             EXPECT_EQ(bytes, 320u);
         }},
        {"a record over them that disagrees",
         [&](Image& image, std::uint64_t base) { EXPECT_FALSE(data_record(image, base + 32, 0xA5)); }},
        {"a record repeating them",
         [&](Image& image, std::uint64_t base) {
             EXPECT_TRUE(data_record(image, base + 32, 0x5A));
             EXPECT_FALSE(data_record(image, base + 48, 0xA5));
         }},
    };
    std::uint16_t base = 0x100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image = run(base);
        c.ask(image, base);
        base = static_cast<std::uint16_t>(base + 0x1000);
    }
}
