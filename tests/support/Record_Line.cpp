#include "Record_Line.h"

#include <cstdio>

std::string Record(unsigned address, unsigned type, const std::vector<std::uint8_t>& data) {
    std::vector<unsigned> bytes{static_cast<unsigned>(data.size()), (address >> 8) & 0xFFu, address & 0xFFu, type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (const unsigned b : bytes) sum += b;
    bytes.push_back((256u - sum % 256u) % 256u);
    std::string line = ":";
    char pair[3];
    for (const unsigned b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        line += pair;
    }
    return line;
}
