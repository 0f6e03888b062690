/*
 * Writes Intel HEX lines as text, each byte as two upper-case digits. Records builds its whole run
 * from Record, which works out the checksum.
 */
#include "Record_Line.h"

#include <cstdio>

std::string Record(unsigned address, unsigned type, const std::vector<std::uint8_t>& data) {
    std::vector<unsigned> bytes{static_cast<unsigned>(data.size()), (address >> 8) & 0xFFu, address & 0xFFu, type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (const unsigned b : bytes) sum += b;
    // For the end-of-file record the sum is 1 and the checksum 255, FF. The outer modulo turns 256
    // into 0 when the sum is a multiple of 256.
    bytes.push_back((256u - sum % 256u) % 256u);
    std::string line = ":";
    char pair[3];
    for (const unsigned b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        line += pair;
    }
    return line;
}

std::string Records(unsigned count, unsigned size) {
    std::string text;
    std::vector<std::uint8_t> data(size);
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned j = 0; j < size; ++j) data[j] = static_cast<std::uint8_t>(i * 7 + j);
        text += Record((i * size) & 0xFFFFu, 0, data) + "\n";
    }
    return text + Record(0, 1, {}) + "\n";
}
