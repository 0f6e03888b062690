#include "Command_Line.h"

#include <vector>

#include "Output_Name.h"
#include "Text_Support.h"

const char kUsage[] = "usage: tarvoss-cli [-q|--quiet] INPUT [OUTPUT]";

Command_Line Parse_Command_Line(std::span<const std::string_view> arguments) {
    Command_Line command;
    std::vector<std::string_view> names;
    bool options_done = false;
    for (const auto argument : arguments) {
        if (!options_done && argument.size() > 1 && argument.front() == '-') {
            if (argument == "--") {
                options_done = true;
            } else if (argument == "-h" || argument == "--help") {
                command.action = Command_Line::Action::help;
                return command;
            } else if (argument == "--version") {
                command.action = Command_Line::Action::version;
                return command;
            } else if (argument == "-q" || argument == "--quiet") {
                command.quiet = true;
            } else {
                command.error = "unknown option " + std::string(argument);
                return command;
            }
            continue;
        }
        names.push_back(argument);
    }
    if (names.empty() || names.size() > 2) {
        command.error = names.empty() ? "no input file" : "too many file names";
        return command;
    }
    command.input = Text_Support::Trimmed(Text_Support::As_Utf8(names[0]));
    if (names.size() == 2) {
        command.output = Text_Support::As_Utf8(names[1]);
    } else if (auto output = Output_Name_For(command.input)) {
        command.output = *output;
    } else {
        command.error = "the file name is shorter than four characters; name the output";
        return command;
    }
    command.action = Command_Line::Action::convert;
    return command;
}
