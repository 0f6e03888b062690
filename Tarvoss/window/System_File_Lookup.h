// The window's file lookup over the real file system, for every toolkit.
#ifndef TARVOSS_SYSTEM_FILE_LOOKUP_H
#define TARVOSS_SYSTEM_FILE_LOOKUP_H

#include "Toolkit.h"

class System_File_Lookup final : public Toolkit::File_Lookup {
public:
    std::size_t Count_Ordinary_Files(const std::u8string& name) override;
    bool Is_Folder(const std::u8string& path) override;
};

#endif
