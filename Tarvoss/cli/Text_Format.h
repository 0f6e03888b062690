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

#endif
