#ifndef TARVOSS_TESTS_SUPPORT_RECORD_LINE_H
#define TARVOSS_TESTS_SUPPORT_RECORD_LINE_H

#include <cstdint>
#include <string>
#include <vector>

// A record line (without line end) for the given fields, with its correct
// checksum: the one way every suite, driver and benchmark writes one.
std::string Record(unsigned address, unsigned type, const std::vector<std::uint8_t>& data);

// count records of size bytes each from address 0 on (wrapping at 64 KiB),
// then the end-of-file record; 76 characters a line for size 32.
std::string Records(unsigned count, unsigned size);

#endif
