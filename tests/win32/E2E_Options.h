// What the end-to-end cases are given on their command line, after
// GoogleTest's own options: --work=FOLDER (each case makes its own folder
// inside), --shots=FOLDER (screenshots for people to look at) and
// --large=HEX (a real file of some size; its case is skipped without) and
// --programs=FOLDER (the programs under test, when not those built beside
// the driver: an unpacked zip).
#ifndef TARVOSS_TESTS_WIN32_E2E_OPTIONS_H
#define TARVOSS_TESTS_WIN32_E2E_OPTIONS_H

#include <string>

namespace E2E {

struct Options {
    std::wstring work;
    std::wstring shots;
    std::wstring large;
    std::wstring programs;
};

const Options& Given();
// Tarvoss.exe and tarvoss-cli.exe: built beside the driver, or in --programs.
std::wstring Tarvoss_Exe();
std::wstring Cli_Exe();
// A fresh folder for the running case, named after it.
std::wstring Case_Folder();
// A picture of the screen now, as NAME.bmp in the screenshot folder.
void Screenshot(const std::wstring& name);

}  // namespace E2E

#endif
