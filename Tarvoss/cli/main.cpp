// tarvoss-cli: the window's conversion for scripts and build pipelines.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Command_Line.h"
#include "Console.h"
#include "Conversion.h"
#include "Interrupts.h"
#include "Outcome_Messages.h"
#include "Terminal_Progress.h"
#include "Text_Support.h"

#if defined(_WIN32)
#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

constexpr int kConverted = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

void Print_Help() {
    std::printf(
        "%s\n"
        "Converts an Intel HEX file into a flat binary image: offset equals address,\n"
        "0xFF in every gap. Without OUTPUT the image is named after INPUT with its last\n"
        "four characters replaced by \".bin\". An existing OUTPUT is kept under a backup\n"
        "name (OUTPUT, a fraction, \".BAK\"); the new image takes its name only once it\n"
        "is complete, so a failure or an interruption leaves the folder as it was.\n"
        "INPUT - reads standard input; OUTPUT - writes standard output (./- for a file).\n\n"
        "  -q, --quiet   print nothing on success\n"
        "  -h, --help    show this help\n"
        "      --version show the version\n\n"
        "Exit status: 0 converted, 1 conversion failed, 2 usage error.\n",
        kUsage);
}

int Run(const std::vector<std::string>& arguments) {
    Command_Line command = Parse_Command_Line(arguments);
    switch (command.action) {
        case Command_Line::Action::help: Print_Help(); return kConverted;
        case Command_Line::Action::version: std::printf("tarvoss-cli 1.00\n"); return kConverted;
        case Command_Line::Action::usage_error:
            std::fprintf(stderr, "tarvoss-cli: %s\n%s\n", command.error.c_str(), kUsage);
            return kUsageError;
        case Command_Line::Action::convert: break;
    }

    Install_Interrupt_Handlers();
    Terminal_Progress progress(stderr, !command.quiet);
    Convert_Report report;
    Convert_Options options;
    options.standard_input = command.input_is_standard;
    options.standard_output = command.output_is_standard;
    const bool converted = Tarvoss_Convert(command.input, command.output, progress, progress, &report, options);
    const Report_Names names{command.input_is_standard ? u8"standard input" : std::u8string_view(command.input),
                             command.output_is_standard ? u8"standard output" : std::u8string_view(command.output)};
    if (!converted) {
        std::fprintf(stderr, "%s\n%s\n", reinterpret_cast<const char*>(kFailureText), Describe(report, names).c_str());
        return kFailed;
    }

    if (!command.quiet) {
        // The image itself may be on standard output: the words go beside it.
        std::FILE* words = command.output_is_standard ? stderr : stdout;
        const auto output = Text_Support::As_Chars(command.output);
        std::fprintf(words, "%s\n%.*s\n", reinterpret_cast<const char*>(kSuccessText), static_cast<int>(output.size()),
                     output.data());
        if (report.invalid_lines > 0) std::fprintf(stderr, "%s\n", Describe_Invalid_Lines(report).c_str());
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tarvoss-cli: image written, but standard output failed: %s\n", std::strerror(errno));
        return kFailed;
    }
    return kConverted;
}

}  // namespace

#if defined(_WIN32)
// The wide command line, so file names outside the ANSI code page survive;
// UTF-8 from here on, and on the console too.
int wmain(int argc, wchar_t** argv) {
    Console::Use_Utf8();
    std::vector<std::string> utf8;
    for (int i = 1; i < argc; ++i) {
        const std::u8string text = std::filesystem::path(argv[i]).u8string();
        utf8.emplace_back(text.begin(), text.end());
    }
    return Run(utf8);
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
