/*
 * Passes text to C stdio as the bytes given; no terminal state is changed here, so Prepare and
 * Restore have nothing to do.
 */
#include "Console.h"

#include <cstdarg>
#include <string>
#include <unistd.h>

namespace Console {

void Prepare() {}
void Restore() {}

bool Is_Terminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }
bool Clears_With_Escapes(std::FILE*) { return true; }

void Write(std::FILE* stream, std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stream); }

void Print(std::FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
}

}  // namespace Console
