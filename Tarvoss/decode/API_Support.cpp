/*
 * Calls three functions of a shared library that is loaded when one of them is first needed. Each
 * wrapper binds its slot and then calls through the stored address, so a bound slot skips loading
 * and lookup. The slots share one library handle and one text for the last failure.
 */
#include "API_Support.h"

#include <utility>

#include "os/Library_Loader.h"
#include "Plemondra.h"

namespace API_Support {

namespace {

#if defined(_WIN32)
constexpr char8_t kLibrary[] = u8"Plemondra.dll";
#else
constexpr char8_t kLibrary[] = u8"libPlemondra.so";
#endif

std::u8string& Library_Name() {
    static std::u8string name = kLibrary;
    return name;
}

void* g_library = nullptr;
std::string g_last_failure;

template <typename Function>
struct Slot {
    const char* export_name;
    Function address = nullptr;
};

Slot<decltype(&::BYTENot)> g_bytenot{"BYTENot"};
Slot<decltype(&::Byte_To_Int16)> g_byte_to_int16{"Byte_To_Int16"};
Slot<decltype(&::Int16_To_Byte)> g_int16_to_byte{"Int16_To_Byte"};

// Loading and lookup, kept out of line so the bound case stays one test.
template <typename Function>
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool Bind_Now(Slot<Function>& slot) {
    // A handle once loaded is kept even if the lookup then fails, so the next attempt repeats only
    // the lookup.
    if (!g_library) g_library = Library_Loader::Load(Library_Name());
    if (!g_library) {
        g_last_failure = Library_Loader::Last_Error();
        return false;
    }
    if (auto found = Library_Loader::Find(g_library, slot.export_name)) {
        slot.address = reinterpret_cast<Function>(found);
        return true;
    }
    g_last_failure = Library_Loader::Last_Error();
    return false;
}

template <typename Function>
bool Bind(Slot<Function>& slot) {
    return slot.address || Bind_Now(slot);
}

}  // namespace

bool BYTENot(std::uint8_t value, std::uint8_t& complement) {
    if (!Bind(g_bytenot)) return false;
    complement = static_cast<std::uint8_t>(g_bytenot.address(value));
    return true;
}

bool Byte_To_Int16(const void* source, void* destination) {
    if (!Bind(g_byte_to_int16)) return false;
    g_byte_to_int16.address(source, destination);
    return true;
}

bool Int16_To_Byte(const void* source, void* destination) {
    if (!Bind(g_int16_to_byte)) return false;
    g_int16_to_byte.address(source, destination);
    return true;
}

// A later success does not clear the text, so it explains a call only right after that call
// returned false.
std::string Last_Failure() { return g_last_failure; }

namespace Testing {

void Use_Library(std::u8string file_name) {
    Library_Name() = std::move(file_name);
    Empty_Slots();
}

std::u8string Default_Library() { return kLibrary; }

// The addresses must go along with the handle: a slot still filled would skip Bind_Now and go on
// calling the old library.
void Empty_Slots() {
    // The old library stays loaded: nothing is ever unloaded.
    g_library = nullptr;
    g_bytenot.address = nullptr;
    g_byte_to_int16.address = nullptr;
    g_int16_to_byte.address = nullptr;
}

}  // namespace Testing

}  // namespace API_Support
