// The Convert check's search on a POSIX file system: regular files only, a
// file whose own name starts with "." is hidden, and only * and ? in the
// last part of the name are wildcards ([, ] and \ are ordinary characters).
#ifndef TARVOSS_QT_POSIX_FILE_LOOKUP_H
#define TARVOSS_QT_POSIX_FILE_LOOKUP_H

#include <string_view>

#include "Toolkit.h"

class Posix_File_Lookup final : public Toolkit::File_Lookup {
public:
    std::size_t Count_Ordinary_Files(const std::u8string& name) override;
};

// * any run of characters, ? exactly one; a character is a UTF-8 code point.
bool Wildcard_Match(std::u8string_view pattern, std::u8string_view name);

#endif
