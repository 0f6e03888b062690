#ifndef TARVOSS_TESTS_SUPPORT_RECORD_LINE_H
#define TARVOSS_TESTS_SUPPORT_RECORD_LINE_H

#include <cstdint>
#include <string>
#include <vector>

// A record line (without line end) for the given fields, with its correct checksum.
std::string Record(unsigned address, unsigned type, const std::vector<std::uint8_t>& data);

#endif
