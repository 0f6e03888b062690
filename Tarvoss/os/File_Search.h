// The file system's answers to the window's questions: how many ordinary
// files a name that may hold wildcards matches, and whether a path is a
// folder. The window asks them through its toolkit layer's File_Lookup.
#ifndef TARVOSS_FILE_SEARCH_H
#define TARVOSS_FILE_SEARCH_H

#include <cstddef>
#include <string>
#include <string_view>

namespace File_Support {

// Ordinary files matching the name. On Windows the system's own search
// (FindFirstFile: names compare without case; hidden and system attributes).
// On POSIX systems regular files only, a file whose own name starts with "."
// is hidden, and only * and ? in the last part of the name are wildcards
// ([, ] and \ are ordinary characters).
std::size_t Count_Ordinary_Files(const std::u8string& name);
// An existing folder at exactly this path.
bool Is_Folder(const std::u8string& path);

#if !defined(_WIN32)
// * any run of characters, ? exactly one; a character is a UTF-8 code point.
bool Wildcard_Match(std::u8string_view pattern, std::u8string_view name);
#endif

}  // namespace File_Support

#endif
