#include "Library_Loader.h"

#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>

namespace Library_Loader {

void* Load(const std::u8string& file_name) {
    // Keep the current folder out of the search, so a Plemondra.dll planted
    // beside a HEX file is never loaded; the program's folder, the system
    // folders and PATH stay. Idempotent, so done at every load attempt.
    SetDllDirectoryW(L"");
    const std::filesystem::path name(file_name);
    return LoadLibraryW(name.c_str());
}

Function Find(void* library, const char* export_name) {
    FARPROC address = GetProcAddress(static_cast<HMODULE>(library), export_name);
    return reinterpret_cast<Function>(address);
}

}  // namespace Library_Loader
