#ifndef TARVOSS_CLI_CONSOLE_H
#define TARVOSS_CLI_CONSOLE_H

// The Windows console speaks UTF-8 while tarvoss-cli runs and gets its own
// code page back however the program ends. Elsewhere nothing to do.
namespace Console {
void Use_Utf8();
void Restore();
}  // namespace Console

#endif
