/*
 * Use_Utf8 saves the console's output code page before switching it and registers Restore with
 * atexit, so Restore has something to put back only after Use_Utf8 has run.
 */
#include "Console.h"

#if defined(_WIN32)
#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

namespace Console {

namespace {
// Stays 0 until asked for, or when there is no console; Restore then does nothing.
UINT g_output_code_page = 0;
}

void Use_Utf8() {
    g_output_code_page = GetConsoleOutputCP();
    if (g_output_code_page == 0 || g_output_code_page == CP_UTF8) return;
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(Restore);
}

void Restore() {
    if (g_output_code_page != 0 && g_output_code_page != CP_UTF8) SetConsoleOutputCP(g_output_code_page);
}

}  // namespace Console
#else
namespace Console {
void Use_Utf8() {}
void Restore() {}
}  // namespace Console
#endif
