// printf-style lines for tarvoss-cli's reports, and 64-bit numbers as
// printf's %llu takes them on every platform.
#ifndef TARVOSS_CLI_TEXT_FORMAT_H
#define TARVOSS_CLI_TEXT_FORMAT_H

#include <cstdint>
#include <cstdio>
#include <string>

// One line of at most 159 characters.
inline std::string Format(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

inline unsigned long long Wide(std::uint64_t value) { return value; }

// A count or a size as every message writes it: 4096 as "4,096".
inline std::string Grouped(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// "1 byte", "4,096 bytes".
inline std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return Grouped(count) + " " + (count == 1 ? one : many);
}

#endif
