// Plemondra.dll as the Windows loader sees it: names, ordinals, shared entry
// points, and the thread's last-error value left alone.
#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>

namespace {

// Ordinal order: names compared by character code.
constexpr const char* kNames[] = {
    "BYTEAnd", "BYTENot", "BYTEOr", "BYTEShiftLeft", "BYTEShiftRight",
    "BYTEXor", "Byte_To_Int16", "HWORDAnd", "HWORDNot", "HWORDOr",
    "HWORDShiftLeft", "HWORDShiftRight", "HWORDXor", "Int16_To_Byte", "WORDAnd",
    "WORDNot", "WORDOr", "WORDShiftLeft", "WORDShiftRight", "WORDXor",
};

HMODULE Library() {
    // The load runs once, on the first call, and its result is kept even when it is null. This
    // reference is never released, so addresses looked up stay valid for the whole run.
    static const HMODULE library = LoadLibraryW(L"Plemondra.dll");
    return library;
}

FARPROC By_Name(const char* name) { return GetProcAddress(Library(), name); }
// MAKEINTRESOURCEA puts the number in the low word of the pointer, which GetProcAddress reads as
// an ordinal instead of a string.
FARPROC By_Ordinal(WORD ordinal) { return GetProcAddress(Library(), MAKEINTRESOURCEA(ordinal)); }

template <typename Function>
Function As(FARPROC address) {
    // Nothing checks the type asked for: it must match the export's arguments and calling
    // convention, since on 32-bit x86 a __stdcall callee pops its own arguments.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

TEST(PlemondraDll, EachNameHasItsOrdinal) {
    ASSERT_NE(Library(), nullptr) << GetLastError();
    for (WORD ordinal = 1; ordinal <= 20; ++ordinal) {
        const char* name = kNames[ordinal - 1];
        // Checked first because two failed lookups would both be null and compare equal below.
        ASSERT_NE(By_Name(name), nullptr) << name;
        EXPECT_EQ(By_Name(name), By_Ordinal(ordinal)) << name << " @" << ordinal;
    }
    EXPECT_EQ(By_Ordinal(0), nullptr);
    EXPECT_EQ(By_Ordinal(21), nullptr);
}

TEST(PlemondraDll, FivePairsOnFifteenEntryPoints) {
    const std::pair<const char*, const char*> pairs[] = {
        {"HWORDAnd", "WORDAnd"}, {"HWORDOr", "WORDOr"}, {"HWORDNot", "WORDNot"},
        {"HWORDXor", "WORDXor"}, {"Byte_To_Int16", "Int16_To_Byte"},
    };
    for (const auto& [first, second] : pairs) EXPECT_EQ(By_Name(first), By_Name(second)) << first;
    std::set<FARPROC> distinct;
    for (const char* name : kNames) distinct.insert(By_Name(name));
    // Twenty names less the five that share an address leave fifteen.
    EXPECT_EQ(distinct.size(), 15u);
}

TEST(PlemondraDll, NoDecoratedOrInternalNames) {
    for (const char* name : {"WORDAnd@8", "_WORDAnd@8", "BYTENot@4", "Byte_To_Int16@8",
                             "Plemondra_Entry", "Plemondra_Entry@12", "DllMain", "DllMain@12",
                             "wordand", "BYTEAND"}) {
        EXPECT_EQ(By_Name(name), nullptr) << name;
    }
}

TEST(PlemondraDll, NoOperationChangesTheLastError) {
    using Value = std::uint32_t(__stdcall*)(std::uint32_t, std::uint32_t);
    using Not = std::uint32_t(__stdcall*)(std::uint32_t);
    using Copy = void(__stdcall*)(const void*, void*);
    // Zero exposes a call that sets an error, the other two a call that clears it.
    for (const DWORD marker : {DWORD{0}, DWORD{ERROR_MOD_NOT_FOUND}, DWORD{0xE0C0FFEE}}) {
        for (const char* name : kNames) {
            const std::string text(name);
            // Looked up before the marker is set, as GetProcAddress may itself change the last
            // error.
            const FARPROC address = By_Name(name);
            ASSERT_NE(address, nullptr) << name;
            unsigned char bytes[4] = {1, 2, 3, 4};
            SetLastError(marker);
            if (text.ends_with("Not")) {
                As<Not>(address)(0x12345678u);
            } else if (text.find("_To_") != std::string::npos) {
                // Source and destination are the two halves of the same four-byte buffer.
                As<Copy>(address)(bytes, bytes + 2);
            } else {
                // As a shift count, 33 is larger than the 32 bits of the argument.
                As<Value>(address)(0x12345678u, 33u);
            }
            EXPECT_EQ(GetLastError(), marker) << name;
        }
    }
}

// The loader entry refuses no notification: attach succeeds again after a
// detach, and threads come and go while the library is loaded.
TEST(PlemondraDll, LoadsUnloadsAndSeesThreadsComeAndGo) {
    ASSERT_NE(Library(), nullptr);
    HMODULE again = LoadLibraryW(L"Plemondra.dll");
    ASSERT_EQ(again, Library());
    std::thread([] { SetLastError(7); }).join();
    // Gives back only the count taken by the second load; the one held by Library() keeps the
    // module mapped, so the lookup below still works.
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_NE(By_Name("BYTENot"), nullptr);
}

}  // namespace
