// tarvoss-cli [options] INPUT [OUTPUT], or [options] -o OUTPUT [--bin ADDR=FILE]... [INPUT]...
#ifndef TARVOSS_CLI_COMMAND_LINE_H
#define TARVOSS_CLI_COMMAND_LINE_H

#include <cstdint>
#include <string>
#include <vector>

#include "Conversion.h"

struct Command_Line {
    enum class Action { convert, info, compare, list_crc, help, version, usage_error };
    Action action = Action::usage_error;
    bool quiet = false;
    bool json = false;     // --info as one JSON object
    bool record_bytes_given = false;  // --record-bytes, which only Intel HEX and S-record output take
    bool srec_address_given = false;  // --srec-address, which only S-record output takes
    std::u8string input;   // exactly as given; "-" is standard input
    std::u8string output;  // derived from the input when not given; "-" is standard output
    bool input_is_standard = false;
    bool output_is_standard = false;
    Conversion_Settings settings;  // the streams, the mode, the stretch, the fill, the limit, the invalid records
    bool split = false;            // one image a region, named after the output with the region's start
    bool output_given = false;     // -o: every name is an input
    bool list_crc = false;         // --list-crc
    bool compare = false;          // --compare: two sides, each an input
    std::vector<Conversion_Settings::Input> binaries;  // --bin, in their order
    // --compare: ranges left out of it, and how many differing stretches are listed.
    std::vector<Image_Span> ignore;
    std::uint64_t max_diffs = 20;
    std::string error;        // for a usage error: one line
};

// The arguments after the program's name, in UTF-8.
Command_Line Parse_Command_Line(const std::vector<std::string>& arguments);

extern const char kUsage[];

#endif
