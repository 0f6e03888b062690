#ifndef TARVOSS_TESTS_SUPPORT_RECORD_LINE_H
#define TARVOSS_TESTS_SUPPORT_RECORD_LINE_H

#include <cstdint>
#include <string>
#include <vector>

// A record line (without line end) for the given fields, with its correct
// checksum: the one way the C++ suites, drivers, fuzz targets and
// benchmarks write one (the 64 KiB fixture in Hex_Fixture.h is built on it).
std::string Record(unsigned address, unsigned type, const std::vector<std::uint8_t>& data);

// count records of size bytes each from address 0 on (wrapping at 64 KiB),
// then the end-of-file record; 76 characters a line for size 32.
std::string Records(unsigned count, unsigned size);

#endif
