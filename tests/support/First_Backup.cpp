/*
 * Builds the name from the first fraction after a reset, then resets so a conversion draws it
 * again.
 */
#include "First_Backup.h"

#include "output/Backup_Name.h"

std::u8string First_Backup_Name(std::u8string_view image_name) {
    Backup_Name::Testing::Reset();
    auto name = Backup_Name::Make(image_name, Backup_Name::Next_Fraction());
    Backup_Name::Testing::Reset();
    return name;
}
