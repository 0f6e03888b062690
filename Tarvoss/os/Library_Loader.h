// The platform's shared-library loader: load by bare file name, look a
// function up by its exact export name. Nothing is ever unloaded. The
// current folder is never searched: on Windows only the program's folder and
// the system folder are, on POSIX systems the dynamic linker's search.
#ifndef TARVOSS_LIBRARY_LOADER_H
#define TARVOSS_LIBRARY_LOADER_H

#include <string>

namespace Library_Loader {

using Function = void (*)();

// The library's handle, loading it on first use; nullptr when it cannot be loaded.
void* Load(const std::u8string& file_name);
// nullptr when the library has no export of that name.
Function Find(void* library, const char* export_name);
// After a failed Load or Find: the library's file (as found, or as looked
// for) and the system's reason.
std::string Last_Error();

}  // namespace Library_Loader

#endif
