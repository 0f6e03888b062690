// tarvoss-cli [options] INPUT [OUTPUT]
#ifndef TARVOSS_CLI_COMMAND_LINE_H
#define TARVOSS_CLI_COMMAND_LINE_H

#include <span>
#include <string>
#include <string_view>

struct Command_Line {
    enum class Action { convert, help, version, usage_error };
    Action action = Action::usage_error;
    bool quiet = false;
    std::u8string input;
    std::u8string output;  // derived from the input when not given
    std::string error;     // for a usage error
};

Command_Line Parse_Command_Line(std::span<const std::string_view> arguments);

extern const char kUsage[];

#endif
