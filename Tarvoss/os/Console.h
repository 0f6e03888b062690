// Standard output and standard error as tarvoss-cli writes them: UTF-8
// bytes to files and pipes, and on a Windows console the same text as
// UTF-16, which it shows whatever its code page (the C runtime's byte
// writes show each byte of UTF-8 as a character of its own there).
#ifndef TARVOSS_CONSOLE_H
#define TARVOSS_CONSOLE_H

#include <cstdio>
#include <string_view>

namespace Console {

// Before the first word: a Windows console's code page and its escape
// processing as the program needs them, given back however it ends
// (Restore, from an exit or a console event). Nothing elsewhere.
void Prepare();
void Restore();

// The stream is a terminal or a console that a person reads.
bool Is_Terminal(std::FILE* stream);
// "\033[K" clears to the end of the line there; else only spaces do.
bool Clears_With_Escapes(std::FILE* stream);

void Write(std::FILE* stream, std::string_view utf8);
[[gnu::format(printf, 2, 3)]] void Print(std::FILE* stream, const char* format, ...);

}  // namespace Console

#endif
