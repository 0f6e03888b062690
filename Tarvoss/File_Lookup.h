// The window's questions to the file system: the Convert check's search by
// a name that may hold wildcards, and whether a dropped path is a folder.
#ifndef TARVOSS_FILE_LOOKUP_H
#define TARVOSS_FILE_LOOKUP_H

#include <string_view>

#include "Toolkit.h"

namespace File_Support {

// On Windows the system's own search (FindFirstFile: names compare without
// case; hidden and system attributes). On POSIX systems regular files only,
// a file whose own name starts with "." is hidden, and only * and ? in the
// last part of the name are wildcards ([, ] and \ are ordinary characters).
class File_Lookup final : public Toolkit::File_Lookup {
public:
    std::size_t Count_Ordinary_Files(const std::u8string& name) override;
    bool Is_Folder(const std::u8string& path) override;
};

#if !defined(_WIN32)
// * any run of characters, ? exactly one; a character is a UTF-8 code point.
bool Wildcard_Match(std::u8string_view pattern, std::u8string_view name);
#endif

}  // namespace File_Support

#endif
