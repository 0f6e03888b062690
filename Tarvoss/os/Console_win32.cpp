/*
 * Sends text to a Windows console as UTF-16 and to files and pipes as the bytes given. Prepare
 * records the two output handles in g_consoles, where State_Of looks a stream up by its handle;
 * until Prepare has run, no stream counts as a console. Restore puts back what Prepare saved.
 */
#include "Console.h"

#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdarg>
#include <cstdlib>
#include <io.h>
#include <string>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace Console {

namespace {

// Stays 0 without a console or before Prepare, and Restore then leaves the code page alone.
UINT g_output_code_page = 0;

// Standard output's and standard error's consoles: the mode found, and
// whether escapes are processed now.
struct Console_State {
    HANDLE handle = nullptr;
    DWORD mode = 0;
    bool console = false;
    bool escapes = false;
    // Set only when Found switched escapes on itself, so Restore touches no mode that was left as
    // found.
    bool changed = false;
};
Console_State g_consoles[2];

Console_State Found(DWORD which) {
    Console_State state;
    state.handle = GetStdHandle(which);
    if (state.handle == INVALID_HANDLE_VALUE || state.handle == nullptr) return state;
    // GetConsoleMode fails on files and pipes, which tells them from a console.
    state.console = GetConsoleMode(state.handle, &state.mode) != 0;
    if (!state.console) return state;
    state.escapes = (state.mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    if (!state.escapes && SetConsoleMode(state.handle, state.mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        state.escapes = state.changed = true;
    return state;
}

const Console_State* State_Of(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    for (const auto& state : g_consoles)
        if (state.console && state.handle == handle) return &state;
    return nullptr;
}

}  // namespace

void Prepare() {
    g_consoles[0] = Found(STD_OUTPUT_HANDLE);
    g_consoles[1] = Found(STD_ERROR_HANDLE);
    // Bytes the runtime writes itself (an assertion, say) still read as UTF-8.
    g_output_code_page = GetConsoleOutputCP();
    if (g_output_code_page != 0 && g_output_code_page != CP_UTF8) SetConsoleOutputCP(CP_UTF8);
    // Covers a normal exit only: TerminateProcess runs no atexit functions, so the console event
    // handler calls Restore itself.
    std::atexit(Restore);
}

void Restore() {
    if (g_output_code_page != 0 && g_output_code_page != CP_UTF8) SetConsoleOutputCP(g_output_code_page);
    for (const auto& state : g_consoles)
        if (state.changed) SetConsoleMode(state.handle, state.mode);
}

bool Is_Terminal(std::FILE* stream) { return State_Of(stream) != nullptr; }

bool Clears_With_Escapes(std::FILE* stream) {
    const Console_State* state = State_Of(stream);
    return state && state->escapes;
}

void Write(std::FILE* stream, std::string_view utf8) {
    const Console_State* state = State_Of(stream);
    if (!state) {
        std::fwrite(utf8.data(), 1, utf8.size(), stream);
        return;
    }
    // Whatever went out by bytes before goes first.
    std::fflush(stream);
    // A three-byte character starting at byte 16383 has a continuation byte at 16384, so the piece
    // shrinks to 16383 bytes and the next begins with that character.
    while (!utf8.empty()) {
        // A piece at a time, cut where no character is split.
        std::size_t size = std::min<std::size_t>(utf8.size(), 16 * 1024);
        while (size < utf8.size() && size > 0 && (static_cast<unsigned char>(utf8[size]) & 0xC0) == 0x80) --size;
        // UTF-16 never needs more units than UTF-8 needs bytes, so size units are enough.
        std::wstring wide(size, L'\0');
        const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(size), wide.data(),
                                               static_cast<int>(wide.size()));
        DWORD written = 0;
        // A call may write only part of the text; one that writes nothing ends the output, or the
        // loop would not end.
        for (int at = 0; at < length; at += static_cast<int>(written))
            if (!WriteConsoleW(state->handle, wide.data() + at, static_cast<DWORD>(length - at), &written, nullptr) ||
                written == 0)
                return;
        utf8.remove_prefix(size);
    }
}

void Print(std::FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The measuring call uses up arguments, so the second pass needs its own copy.
    va_list again;
    va_copy(again, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    Write(stream, text);
}

}  // namespace Console
