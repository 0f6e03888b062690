// The Convert check's search: a name that may hold * and ? in its last part.
#ifndef TARVOSS_WIN32_FILE_LOOKUP_H
#define TARVOSS_WIN32_FILE_LOOKUP_H

#include "Toolkit.h"

class Find_File_Lookup final : public Toolkit::File_Lookup {
public:
    std::size_t Count_Ordinary_Files(const std::u8string& name) override;
};

#endif
