#ifndef TARVOSS_TESTS_SUPPORT_FIRST_BACKUP_H
#define TARVOSS_TESTS_SUPPORT_FIRST_BACKUP_H

#include <string>
#include <string_view>

// The name a run's first backup of this image gets; leaves the sequence at its start.
std::u8string First_Backup_Name(std::u8string_view image_name);

#endif
