/*
 * Passes the window logic's file questions, names unchanged, on to File_Support.
 */
#include "System_File_Lookup.h"

#include "os/File_Search.h"

std::size_t System_File_Lookup::Count_Ordinary_Files(const std::u8string& name) {
    // Without the qualifier this would call itself endlessly.
    return File_Support::Count_Ordinary_Files(name);
}

bool System_File_Lookup::Is_Folder(const std::u8string& path) { return File_Support::Is_Folder(path); }
