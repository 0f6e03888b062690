// The text formats an input may hold, and which one a file holds by its
// first record: ":" Intel HEX, "S" and a digit Motorola S-records, "@"
// TI-TXT (each after spaces and tabs, lines before it passed over).
#ifndef TARVOSS_INPUT_FORMAT_H
#define TARVOSS_INPUT_FORMAT_H

#include <string_view>

enum class Input_Format { ihex, srec, titxt };

// The format of the text's first record; Intel HEX when it holds none.
Input_Format Detect_Format(std::u8string_view text);

#endif
