// What --info prints for a person.
#ifndef TARVOSS_CLI_INFO_TEXT_H
#define TARVOSS_CLI_INFO_TEXT_H

#include <string>

#include "inspect/Hex_Inventory.h"

// Lines headed by what they tell: records, regions, start addresses,
// invalid lines, conflict, image sizes.
std::string Info_Text(const Hex_Inventory& inventory);

#endif
