// --list-crc: every preset with its parameters and its check value.
#ifndef TARVOSS_CLI_CRC_LIST_H
#define TARVOSS_CLI_CRC_LIST_H

#include <string>

std::string Crc_List();

#endif
