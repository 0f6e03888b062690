#include "Command_Line.h"

#include <getopt.h>

#include "Output_Name.h"
#include "Text_Support.h"

const char kUsage[] = "usage: tarvoss-cli [-q|--quiet] INPUT [OUTPUT]";

namespace {

constexpr char kStandardStream[] = "-";

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"quiet", no_argument, nullptr, 'q'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

std::u8string Utf8(const std::string& text) { return std::u8string(Text_Support::As_Utf8(text)); }

}  // namespace

Command_Line Parse_Command_Line(const std::vector<std::string>& arguments) {
    Command_Line command;
    // getopt_long wants argv as main has it, and starts afresh at optind 0.
    std::vector<std::string> words{"tarvoss-cli"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    optind = 0;
    opterr = 0;

    for (int option; (option = getopt_long(argc, argv.data(), "hqV", kOptions, nullptr)) != -1;) {
        switch (option) {
            case 'h': command.action = Command_Line::Action::help; return command;
            case 'V': command.action = Command_Line::Action::version; return command;
            case 'q': command.quiet = true; break;
            default:
                command.error = "unknown option " + std::string(argv[static_cast<std::size_t>(optind - 1)]);
                return command;
        }
    }
    const std::vector<std::string> names(words.begin() + optind, words.end());
    if (names.empty() || names.size() > 2) {
        command.error = names.empty() ? "no input file" : "too many file names";
        return command;
    }
    command.input = Utf8(names[0]);
    command.input_is_standard = names[0] == kStandardStream;
    if (names.size() == 2) {
        command.output = Utf8(names[1]);
        command.output_is_standard = names[1] == kStandardStream;
    } else if (command.input_is_standard) {
        command.error = "standard input needs an OUTPUT";
        return command;
    } else if (auto output = Output_Name_For(command.input)) {
        command.output = *output;
    } else {
        command.error = "the file name is shorter than four characters; name the output";
        return command;
    }
    command.action = Command_Line::Action::convert;
    return command;
}
