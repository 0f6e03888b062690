#include "Library_Loader.h"

#include <dlfcn.h>

namespace Library_Loader {

void* Load(const std::u8string& file_name) {
    // A name without a slash goes through the standard search (RUNPATH,
    // LD_LIBRARY_PATH, the system folders), never the current folder.
    return dlopen(reinterpret_cast<const char*>(file_name.c_str()), RTLD_NOW | RTLD_LOCAL);
}

Function Find(void* library, const char* export_name) {
    void* address = dlsym(library, export_name);
    return reinterpret_cast<Function>(address);
}

// dlerror names the file: the bare name when it was not found, the full
// path when it was found and could not be used.
std::string Last_Error() {
    const char* reason = dlerror();
    return reason ? reason : "";
}

}  // namespace Library_Loader
