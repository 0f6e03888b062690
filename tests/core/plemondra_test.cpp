// Plemondra through the symbols the built library really exports.
#include <gtest/gtest.h>

#include <cstdint>

#include "decode/API_Support.h"
#include "os/Library_Loader.h"
#include "Plemondra.h"

namespace {

using Unary = decltype(&::BYTENot);
using Binary = decltype(&::BYTEAnd);
using Copy = decltype(&::Byte_To_Int16);

// The static initialiser runs on the first call and its result is kept for the whole run, a null
// one included. Each test therefore asserts a non-null library first, and no later test tries the
// load again.
void* Library() {
    static void* library = Library_Loader::Load(API_Support::Testing::Default_Library());
    return library;
}

template <typename Function>
Function Export(const char* name) {
    // The cast checks nothing: Function has to match the exported symbol's real signature, which
    // is why the aliases above are taken from the header's own declarations.
    return reinterpret_cast<Function>(Library_Loader::Find(Library(), name));
}

// One call and its result. Only the result is masked before the comparison, so an expected value
// with a bit outside mask could never match.
struct Case {
    const char* name;
    std::uint32_t a;
    std::uint32_t b;  // unused by the NOT operations
    std::uint32_t expected;
    std::uint32_t mask;  // the result bits that are defined
};

// With this mask a row leaves the upper 24 bits of the returned value open; kAll pins all 32.
constexpr std::uint32_t kByte = 0xFF;
constexpr std::uint32_t kAll = 0xFFFFFFFF;

// Counts past the operand's width show how each family wraps. For example, BYTEShiftLeft of 0x5A
// by 257 shifts by 257 mod 32 = 1 and gives 0xB4, while HWORDShiftRight of 0x1234ABCD by 4 turns
// the low half 0xABCD into 0x0ABC and keeps 0x1234 above it.
const Case kCases[] = {
    // BYTE shifts: n = count mod 32, 0 from 8 on.
    {"BYTEShiftLeft", 0x81, 1, 0x02, kByte},
    {"BYTEShiftLeft", 0xFF, 7, 0x80, kByte},
    {"BYTEShiftLeft", 0xFF, 8, 0x00, kByte},
    {"BYTEShiftLeft", 0xFF, 31, 0x00, kByte},
    {"BYTEShiftLeft", 0x5A, 32, 0x5A, kByte},
    {"BYTEShiftLeft", 0x5A, 33, 0xB4, kByte},
    {"BYTEShiftLeft", 0x5A, 257, 0xB4, kByte},
    {"BYTEShiftLeft", 0xFFFFFF01, 0xFFFFFF01, 0x02, kByte},
    {"BYTEShiftRight", 0x80, 7, 0x01, kByte},
    {"BYTEShiftRight", 0xFF, 8, 0x00, kByte},
    {"BYTEShiftRight", 0xA5, 33, 0x52, kByte},
    {"BYTEShiftRight", 0xFFFFFF80, 1, 0x40, kByte},  // upper bits never come in
    // BYTE logic ignores the upper 24 bits of its arguments.
    {"BYTEAnd", 0x1234560F, 0xFFFFFF3C, 0x0C, kByte},
    {"BYTEOr", 0xAB000001, 0xCD000080, 0x81, kByte},
    {"BYTEXor", 0xFFFFFFFF, 0x0000000F, 0xF0, kByte},
    {"BYTENot", 0xFFFFFF5A, 0, 0xA5, kByte},
    {"BYTENot", 0, 0, 0xFF, kByte},
    // WORD shifts.
    {"WORDShiftLeft", 1, 31, 0x80000000, kAll},
    {"WORDShiftLeft", 1, 32, 1, kAll},
    {"WORDShiftLeft", 0x12345678, 36, 0x23456780, kAll},
    {"WORDShiftLeft", 0x12345678, 0x100, 0x12345678, kAll},  // count's low 8 bits: 0
    {"WORDShiftRight", 0x80000000, 31, 1, kAll},
    {"WORDShiftRight", 0x80000000, 32, 0x80000000, kAll},
    {"WORDShiftRight", 0xF0000000, 4, 0x0F000000, kAll},
    // HWORD shifts: left across 32 bits, right in the low half only.
    {"HWORDShiftLeft", 0x0000ABCD, 4, 0x000ABCD0, kAll},
    {"HWORDShiftLeft", 0x0000ABCD, 16, 0xABCD0000, kAll},
    {"HWORDShiftLeft", 0x0000ABCD, 65537, 0x0001579A, kAll},
    {"HWORDShiftRight", 0x1234ABCD, 4, 0x12340ABC, kAll},
    {"HWORDShiftRight", 0x1234ABCD, 15, 0x12340001, kAll},
    {"HWORDShiftRight", 0x1234ABCD, 16, 0x12340000, kAll},
    {"HWORDShiftRight", 0x1234ABCD, 32, 0x1234ABCD, kAll},
    {"HWORDShiftRight", 0x1234ABCD, 0x10020, 0x1234ABCD, kAll},  // low 16 bits of the count: 32
    // 32-bit logic, and its HWORD names on the same entry points.
    {"WORDNot", 0, 0, 0xFFFFFFFF, kAll},
    {"HWORDNot", 0x0000FFFF, 0, 0xFFFF0000, kAll},
    {"WORDAnd", 0xF0F0F0F0, 0xFF00FF00, 0xF000F000, kAll},
    {"HWORDOr", 0x00FF0000, 0x0000FF00, 0x00FFFF00, kAll},
    {"WORDXor", 0xFFFF0000, 0xFF00FF00, 0x00FFFF00, kAll},
};

// The name alone decides the signature used for the call, so a one-argument operation added to the
// table must end in "Not", and a two-argument one must not.
bool Is_Unary(const char* name) { return std::string_view(name).ends_with("Not"); }

}  // namespace

TEST(Plemondra, OperationsGiveTheirResults) {
    ASSERT_NE(Library(), nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.name << "(" << std::hex << c.a << ", " << c.b << ")");
        std::uint32_t result = 0;
        if (Is_Unary(c.name)) {
            const auto f = Export<Unary>(c.name);
            // A missing export ends the whole test here, before a call through a null pointer; the
            // rows after it are not run.
            ASSERT_NE(f, nullptr);
            result = f(c.a);
        } else {
            const auto f = Export<Binary>(c.name);
            ASSERT_NE(f, nullptr);
            result = f(c.a, c.b);
        }
        EXPECT_EQ(result & c.mask, c.expected);
    }
}

TEST(Plemondra, PairsShareOneEntryPoint) {
    ASSERT_NE(Library(), nullptr);
    const char* const pairs[][2] = {{"HWORDAnd", "WORDAnd"},
                                    {"HWORDOr", "WORDOr"},
                                    {"HWORDNot", "WORDNot"},
                                    {"HWORDXor", "WORDXor"},
                                    {"Byte_To_Int16", "Int16_To_Byte"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        const auto first = Library_Loader::Find(Library(), pair[0]);
        ASSERT_NE(first, nullptr);
        // The first address is known to be non-null, so a missing second name fails this
        // comparison too.
        EXPECT_EQ(first, Library_Loader::Find(Library(), pair[1]));
    }
    // The shifts have their own entry points.
    EXPECT_NE(Library_Loader::Find(Library(), "HWORDShiftLeft"), Library_Loader::Find(Library(), "WORDShiftLeft"));
}

TEST(Plemondra, HwordShiftLeftEqualsWordShiftLeft) {
    ASSERT_NE(Library(), nullptr);
    const auto hword = Export<Binary>("HWORDShiftLeft");
    const auto word = Export<Binary>("WORDShiftLeft");
    // Running to 299 takes the count through several wraps at 32 and past 256, where its low 8
    // bits start again from 0.
    for (std::uint32_t count = 0; count < 300; ++count)
        EXPECT_EQ(hword(0x8421ABCD, count), word(0x8421ABCD, count)) << count;
}

TEST(Plemondra, CopyMovesTwoBytesAndNothingElse) {
    ASSERT_NE(Library(), nullptr);
    const auto to_int16 = Export<Copy>("Byte_To_Int16");
    const auto to_byte = Export<Copy>("Int16_To_Byte");

    const std::uint8_t address[2] = {0x34, 0x12};
    // The filled upper half shows a write wider than two bytes. The source bytes 0x34, 0x12 land
    // in the low half as 0x1234, lowest byte first.
    std::uint32_t destination = 0xAAAAAAAA;
    to_int16(address, &destination);
    EXPECT_EQ(destination, 0xAAAA1234u);

    const std::uint16_t sum = 0x01FE;
    // The third byte is a guard: it must still be 0x77 after the copy.
    std::uint8_t split[3] = {0, 0, 0x77};
    to_byte(&sum, split);
    EXPECT_EQ(split[0], 0xFE);
    EXPECT_EQ(split[1], 0x01);
    EXPECT_EQ(split[2], 0x77);

    // Overlapping upwards, unaligned: both bytes are read before either is written.
    std::uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
    to_int16(bytes, bytes + 1);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[1], 0x11);
    // This byte tells the two orders apart: copying one byte at a time upwards would read the 0x11
    // just written to bytes[1] and leave 0x11 here instead of 0x22.
    EXPECT_EQ(bytes[2], 0x22);
    EXPECT_EQ(bytes[3], 0x44);
}

#if !defined(_WIN32)
#include <cerrno>

TEST(Plemondra, LeavesErrnoAlone) {
    ASSERT_NE(Library(), nullptr);
    // Set only after the assertion above has loaded the library, so that whatever loading does to
    // errno cannot disturb the check. The symbol lookups below do fall within it.
    errno = 12345;
    Export<Binary>("WORDShiftLeft")(1, 99);
    Export<Unary>("BYTENot")(7);
    EXPECT_EQ(errno, 12345);
}
#endif
