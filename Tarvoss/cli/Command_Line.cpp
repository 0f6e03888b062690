/*
 * Turns the program's words into one Command_Line: an action, the settings for it, or the reason
 * it cannot run. Parse_Command_Line feeds each option from getopt_long to Take_Option, which sets
 * a flag itself or passes the value to a reader. The names left over then go to Take_Names, and
 * Conflicts checks the whole last, so the order of the options does not matter to its rules. The
 * first error ends the parse, and the action is still usage_error then. The readers share getopt's
 * globals optarg, optind and optopt, so a parse must not run beside another use of getopt.
 */
#include "Command_Line.h"

#include <getopt.h>

#include <cstdlib>

#include "Option_Values.h"
#include "output/Output_Name.h"
#include "text/Text_Support.h"

// The extern declaration in the header gives this constant external linkage; without it, a const
// at namespace scope would be private to this file. The text has no newline at its end.
const char kUsage[] =
    "usage: tarvoss-cli [-q] [-x] [-I ihex|srec|titxt] [--skip-invalid] [--start ADDR] [--end ADDR] [--fill BYTE]\n"
    "                   [--max-size SIZE] [--split] [-O binary|ihex|srec|titxt] [--record-bytes N] [--srec-address N]\n"
    "                   [--word-addressed N] [--swap N] [--stamp ADDR=KIND]... INPUT [OUTPUT]\n"
    "       tarvoss-cli [options] -o OUTPUT [--bin ADDR=FILE]... [INPUT]...\n"
    "       tarvoss-cli --info [--json] [-x] [--start ADDR] [--end ADDR] [--overlap RULE] [--bin ADDR=FILE]... INPUT...\n"
    "       tarvoss-cli --compare [--json] [--ignore A-B]... [--max-diffs N] SIDE SIDE\n"
    "       tarvoss-cli --list-crc | --help | --version";

namespace {

// As a file name this stands for standard input or output, depending on where it is given. It is
// compared with the whole name, so "./-" is still an ordinary file.
constexpr char kStandardStream[] = "-";
// Above the byte range: long options without a short form.
constexpr std::uint64_t kHighestEnd = std::uint64_t{1} << 32;

// Starting at 256 keeps these values apart from the short options' letters, which share one switch
// with them in Take_Option. Its message for an unknown option also relies on this: only an optopt
// below 256 is printed as a letter. The order within the list is free.
enum Long_Only : int {
    kStart = 256, kEnd, kFill, kMaxSize, kSplit, kInfo, kJson, kSkipInvalid, kRecordBytes, kBin, kPadTo, kAlign, kExclude, kOverlap,
    kStamp, kCrc32, kStampOverwrite, kListCrc, kCompare, kIgnore, kMaxDiffs, kSrecAddress, kSwap, kWordAddressed
};

// With a null flag pointer getopt_long returns the last field, so "--quiet" and "-q" reach the
// same case. It also accepts any unambiguous beginning of a name: "--comp" is enough for
// --compare, while "--sta" fits both --start and --stamp. A new name can therefore make a
// shortened one ambiguous. The entry of zeros marks the end of the table.
constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"quiet", no_argument, nullptr, 'q'},
    {"version", no_argument, nullptr, 'V'},
    {"extended", no_argument, nullptr, 'x'},
    {"start", required_argument, nullptr, kStart},
    {"end", required_argument, nullptr, kEnd},
    {"fill", required_argument, nullptr, kFill},
    {"max-size", required_argument, nullptr, kMaxSize},
    {"split", no_argument, nullptr, kSplit},
    {"info", no_argument, nullptr, kInfo},
    {"json", no_argument, nullptr, kJson},
    {"skip-invalid", no_argument, nullptr, kSkipInvalid},
    {"output-format", required_argument, nullptr, 'O'},
    {"input-format", required_argument, nullptr, 'I'},
    {"record-bytes", required_argument, nullptr, kRecordBytes},
    {"srec-address", required_argument, nullptr, kSrecAddress},
    {"swap", required_argument, nullptr, kSwap},
    {"word-addressed", required_argument, nullptr, kWordAddressed},
    {"output", required_argument, nullptr, 'o'},
    {"bin", required_argument, nullptr, kBin},
    {"pad-to", required_argument, nullptr, kPadTo},
    {"align", required_argument, nullptr, kAlign},
    {"exclude", required_argument, nullptr, kExclude},
    {"overlap", required_argument, nullptr, kOverlap},
    {"stamp", required_argument, nullptr, kStamp},
    {"crc32", required_argument, nullptr, kCrc32},
    {"stamp-overwrite", no_argument, nullptr, kStampOverwrite},
    {"list-crc", no_argument, nullptr, kListCrc},
    {"compare", no_argument, nullptr, kCompare},
    {"ignore", required_argument, nullptr, kIgnore},
    {"max-diffs", required_argument, nullptr, kMaxDiffs},
    {nullptr, 0, nullptr, 0},
};

// Only the type changes: the bytes are copied as they are, with no check that they are valid
// UTF-8.
std::u8string Utf8(const std::string& text) { return std::u8string(Text_Support::As_Utf8(text)); }

// --pad-to, --align and --exclude.
bool Read_Layout_Value(int option, const std::string& value, Conversion_Settings& options, std::string& error) {
    // Read_Value passes only these three options here; anything else returns false without a
    // reason.
    switch (option) {
        case kPadTo:
            // The limit is 2^32 itself, not 2^32 - 1, because this is an end: the address after
            // the last byte. A malformed value leaves the optional empty, and that is what the
            // return value reports.
            options.pad_to = Option_Values::Number(value, kHighestEnd);
            if (!options.pad_to) error = "--pad-to: not an address from 0 to 0x100000000 (0x for hexadecimal): " + value;
            return options.pad_to.has_value();
        case kAlign:
            options.align = Option_Values::Size(value);
            // A size of 0 can be read but is refused here, since no address is a multiple of it.
            // The test for a value comes first, so an empty optional is not dereferenced.
            if (!options.align || *options.align == 0) {
                error = "--align: not a size of one byte or more (K, M, G): " + value;
                return false;
            }
            return true;
        case kExclude: {
            const auto range = Option_Values::Range(value, kHighestEnd);
            if (!range) {
                error = "--exclude: not A-B, two addresses with B above A (B not included): " + value;
                return false;
            }
            // The option may be repeated: each range is added to those before it, whereas a
            // repeated --pad-to or --align replaces the earlier value.
            options.exclude.push_back({range->first, range->second});
            return true;
        }
        default: return false;
    }
}

// Reads one option's value; false, with the reason, when it is malformed.
bool Read_Value(int option, const char* text, Conversion_Settings& options, std::string& error) {
    // A std::string, so that == below compares the text and not the pointer, and the messages can
    // be joined with +.
    const std::string value = text;
    switch (option) {
        case kStart:
            // One less than the limit for --end: a start is the address of a byte, so 0xFFFFFFFF
            // is the highest, while an end lies one past its last byte.
            options.start = Option_Values::Number(value, kHighestEnd - 1);
            if (!options.start) error = "--start: not an address from 0 to 0xFFFFFFFF (0x for hexadecimal): " + value;
            return options.start.has_value();
        case kEnd:
            options.end = Option_Values::Number(value, kHighestEnd);
            if (!options.end) error = "--end: not an address from 0 to 0x100000000 (0x for hexadecimal): " + value;
            return options.end.has_value();
        case kFill:
            // The bound of 0xFF is what makes the narrowing cast lossless.
            if (const auto fill = Option_Values::Number(value, 0xFF)) {
                options.fill = static_cast<std::uint8_t>(*fill);
                return true;
            }
            error = "--fill: not a byte from 0 to 255 (0x for hexadecimal): " + value;
            return false;
        case kMaxSize:
            if (const auto size = Option_Values::Size(value)) {
                options.size_limit = *size;
                return true;
            }
            error = "--max-size: not a size in bytes (K for 1024, M for 1048576, G for 1073741824): " + value;
            return false;
        case 'O': {
            using Format = Conversion_Settings::Format;
            // The match is exact, so "IHEX" is refused. On a refusal the format keeps its former
            // value.
            if (value == "binary") options.format = Format::binary;
            else if (value == "ihex") options.format = Format::ihex;
            else if (value == "srec") options.format = Format::srec;
            else if (value == "titxt") options.format = Format::titxt;
            else {
                error = "-O: not an output format (binary, ihex, srec or titxt): " + value;
                return false;
            }
            return true;
        }
        case kSwap:
            // Comparing with whole words leaves a single digit, so subtracting '0' gives the
            // number: "4" becomes 4, while "04" and "0x4" are refused. Conflicts takes a swap of 0
            // to mean that none was asked for.
            if (value == "2" || value == "4" || value == "8") {
                options.swap = static_cast<unsigned>(value[0] - '0');
                return true;
            }
            error = "--swap: not a word of 2, 4 or 8 bytes: " + value;
            return false;
        case kWordAddressed:
            if (value == "2" || value == "4") {
                options.word_bytes = static_cast<unsigned>(value[0] - '0');
                return true;
            }
            error = "--word-addressed: not a word of 2 or 4 bytes: " + value;
            return false;
        case kSrecAddress:
            // The same one-digit reading as for --swap. Whether the output is S-record at all is
            // left to Conflicts, because -O may come later on the line.
            if (value == "2" || value == "3" || value == "4") {
                options.srec_address_bytes = static_cast<unsigned>(value[0] - '0');
                return true;
            }
            error = "--srec-address: not 2, 3 or 4 address bytes: " + value;
            return false;
        case 'I':
            // Fills the optional that Parse_Command_Line emptied, so the format is no longer taken
            // from each input's first record.
            if (value == "ihex") options.input_format = Input_Format::ihex;
            else if (value == "srec") options.input_format = Input_Format::srec;
            else if (value == "titxt") options.input_format = Input_Format::titxt;
            else {
                error = "-I: not an input format (ihex, srec or titxt): " + value;
                return false;
            }
            return true;
        case kPadTo:
        case kAlign:
        case kExclude: return Read_Layout_Value(option, value, options, error);
        case kOverlap:
            if (value == "error") options.overlap = Image::Overlap::error;
            else if (value == "ignore") options.overlap = Image::Overlap::keep_first;
            else if (value == "replace") options.overlap = Image::Overlap::replace;
            else error = "--overlap: not error, ignore or replace: " + value;
            // Only the last branch writes a reason, so an empty error means a match. This needs
            // the error to be empty on entry, which holds because the first failed option ends the
            // parse.
            return error.empty();
        case kRecordBytes:
            // 255 is the general limit. The lower one for S-records waits for Conflicts, when the
            // output format is known: their count byte holds at most 255, and an S3 record spends
            // 4 of that on the address and 1 on the checksum, which leaves 250.
            if (const auto bytes = Option_Values::Number(value, 255); bytes && *bytes >= 1) {
                options.record_bytes = static_cast<unsigned>(*bytes);
                return true;
            }
            error = "--record-bytes: not a record size from 1 to 255: " + value;
            return false;
        default: return false;
    }
}

// What the options ask for that cannot be done together; empty when all is well.
std::string Conflicts(const Command_Line& command, bool info) {
    // The rules are tried in order and the first broken one gives the message. They run after
    // Take_Names, so the inputs are already settled here, and an error in the names is reported
    // before any of these.
    const auto& options = command.settings;
    // Equal addresses are refused too: as the end is not included, 0x100 to 0x100 would hold no
    // byte.
    if (options.start && options.end && *options.end <= *options.start)
        return "--end must lie above --start";
    if (command.json && !info && !command.compare) return "--json goes with --info or --compare";
    if (command.compare && info) return "--compare or --info: not both";
    // 20 is the default of max_diffs in Command_Line, and a different value is taken as a sign
    // that the option was used. The two numbers must change together.
    if (!command.compare && (!command.ignore.empty() || command.max_diffs != 20)) return "--ignore and --max-diffs go with --compare";
    // Take_Inputs empties the list when there is just one HEX file, so a single side shows up here
    // as 0 inputs and is still refused.
    if (command.compare && command.settings.inputs.size() != 2)
        return "--compare takes two sides: two HEX files, or a HEX file and a --bin, or two --bin";
    const bool stamped = !options.stamps.empty();
    // True for TI-TXT as well, unlike "records" further down, which covers only the two formats
    // with a record size.
    const bool text = options.format != Conversion_Settings::Format::binary;
    if (command.compare && (command.output_given || stamped || options.pad_to || options.align || !options.exclude.empty() ||
                            text || command.split))
        return "--compare writes nothing: no -o, -O, --split, --stamp, --pad-to, --align or --exclude";
    if (stamped && command.split) return "--stamp goes into one image: not with --split";
    if (options.swap != 0 && command.compare) return "--swap changes the image written: not with --compare";
    if (options.stamp_overwrite && !stamped) return "--stamp-overwrite goes with --stamp";
    // --info too: it tells what the conversion would write.
    if (stamped && !command.compare && options.addressing != Image::Addressing::extended)
        for (const auto& stamp : options.stamps)
            if (stamp.Span().end > 0x10000) return "--stamp: the 16-bit image ends below 0x10000; -x for addresses: " + stamp.given;
    if (info && command.split) return "--info writes nothing: no --split";
    if (command.split && options.standard_output) return "--split writes several files: not standard output";
    // TI-TXT is left out, so --record-bytes with -O titxt is refused below.
    const bool records = options.format == Conversion_Settings::Format::ihex || options.format == Conversion_Settings::Format::srec;
    if (info && (text || command.record_bytes_given || command.srec_address_given))
        return "--info writes nothing: no -O, no --record-bytes, no --srec-address";
    if (info && command.output_given) return "--info writes nothing: no -o";
    const bool layout = options.pad_to || options.align || !options.exclude.empty();
    if (info && layout) return "--info reads the input as it is: no --pad-to, --align or --exclude";
    // --exclude is not named here and so may be combined with --split.
    if (command.split && (options.pad_to || options.align)) return "--pad-to and --align extend one image: not with --split";
    // Both options settle where the image ends, so they could contradict each other.
    if (options.pad_to && options.end) return "--end fixes the end: no --pad-to with it";
    if (command.record_bytes_given && !records) return "--record-bytes goes with -O ihex or -O srec";
    // The widest S-record, S3, holds 250 data bytes.
    if (options.format == Conversion_Settings::Format::srec && options.record_bytes > 250)
        return "--record-bytes: an S-record holds 1 to 250 data bytes";
    if (command.srec_address_given && options.format != Conversion_Settings::Format::srec)
        return "--srec-address goes with -O srec";
    // An empty text means no conflict: the caller stores it in command.error and goes on.
    return {};
}

// The reverse of the words -O accepts, for use in a message. The switch has no default, so a
// compiler can warn when a new format is missing; binary leaves it by break to reach the return at
// the end.
std::string Format_Name(Conversion_Settings::Format format) {
    switch (format) {
        case Conversion_Settings::Format::ihex: return "ihex";
        case Conversion_Settings::Format::srec: return "srec";
        case Conversion_Settings::Format::titxt: return "titxt";
        case Conversion_Settings::Format::binary: break;
    }
    return "binary";
}

// --bin ADDR=FILE: the name is all that follows the first "=".
bool Read_Binary_Input(const std::string& value, std::vector<Conversion_Settings::Input>& binaries, std::string& error) {
    const auto equals = value.find('=');
    // Splitting at the first "=" lets a file name contain others: "0x8000=a=b.bin" gives address
    // 0x8000 and the name "a=b.bin". Without any "=" the address stays empty, and the next test
    // refuses the value.
    const auto address = equals == std::string::npos ? std::nullopt : Option_Values::Number(value.substr(0, equals), kHighestEnd - 1);
    // The address must be tested first: without an "=", equals is npos and adding 1 would wrap to
    // 0. The second test refuses an empty file name.
    if (!address || equals + 1 == value.size()) {
        error = "--bin: not ADDR=FILE (an address from 0 to 0xFFFFFFFF, then a file name): " + value;
        return false;
    }
    const std::string name = value.substr(equals + 1);
    // The address in the third field is what marks an input as binary; Take_Inputs leaves that
    // field empty for HEX files.
    binaries.push_back({Utf8(name), name == kStandardStream, *address});
    return true;
}

// With -o, every name is an input, the binaries after the HEX files.
void Take_Inputs(const std::vector<std::string>& names, Command_Line& command) {
    auto& inputs = command.settings.inputs;
    for (const auto& name : names) inputs.push_back({Utf8(name), name == kStandardStream, std::nullopt});
    inputs.insert(inputs.end(), command.binaries.begin(), command.binaries.end());
    std::size_t standard = 0;
    // Each bool adds 0 or 1. A "-" among the names and one in --bin count alike, since both would
    // read the same stream.
    for (const auto& input : inputs) standard += input.standard;
    if (inputs.empty()) command.error = "no input file";
    else if (standard > 1) command.error = "standard input can be read once";
    else if (!command.binaries.empty() && command.settings.addressing != Image::Addressing::extended)
        command.error = "--bin needs -x (or --split)";
    // On an error the input fields below stay unset, and the caller returns the reason.
    if (!command.error.empty()) return;
    // The first input also stands in the single-input fields. With only --bin given, that is the
    // first binary.
    command.input = inputs.front().name;
    command.input_is_standard = inputs.front().standard;
    command.settings.standard_input = command.input_is_standard;
    // An empty list therefore means one HEX file, found in command.input. A lone --bin stays in
    // the list, because only its entry holds the address.
    if (inputs.size() == 1 && !inputs.front().binary_at) inputs.clear();  // the one input, as always
}

// The names after the options, and what they mean.
void Take_Names(const std::vector<std::string>& names, bool info, Command_Line& command) {
    // --info and --compare write nothing, so every name is an input without -o too.
    if (info || command.compare || command.output_given) {
        // Here the last name is an input as well, never the output, and the number of names has no
        // upper limit.
        Take_Inputs(names, command);
        return;
    }
    // Without -o the second name would be the output, so inputs and output could not be told apart
    // once binaries join in.
    if (!command.binaries.empty()) {
        command.error = "--bin needs -o OUTPUT";
        return;
    }
    // From here on the form is INPUT [OUTPUT], so names[0] below is known to exist.
    if (names.empty() || names.size() > 2) {
        command.error = names.empty() ? "no input file" : "too many file names";
        return;
    }
    command.input = Utf8(names[0]);
    command.input_is_standard = names[0] == kStandardStream;
    command.settings.standard_input = command.input_is_standard;
    if (names.size() == 2) {
        command.output = Utf8(names[1]);
        command.output_is_standard = names[1] == kStandardStream;
        command.settings.standard_output = command.output_is_standard;
    } else if (command.input_is_standard) {
        // With one name the output's name has to come from the input's, and standard input has
        // none.
        command.error = "standard input needs an OUTPUT";
    } else if (command.settings.format != Conversion_Settings::Format::binary) {
        // The default name would end in .bin, or be the input's own.
        command.error = "-O " + Format_Name(command.settings.format) + " needs an OUTPUT";
    } else if (auto output = Output_Name_For(command.input)) {
        // The result is empty when no name can be derived, which leads to the last branch. An
        // output named by the user does not pass through here.
        command.output = *output;
    } else {
        command.error = "the file name is shorter than four characters; name the output";
    }
}

// --stamp and its kin, and --compare's: false with the reason when malformed.
bool Take_Stamp_Or_Compare_Option(int option, Command_Line& command) {
    switch (option) {
        case kStamp:
        case kCrc32: {
            // --crc32 is a short way to write a stamp: "--crc32 0x1FFC" is read as "--stamp
            // 0x1FFC=crc:CRC-32", so both share one reader and one list.
            const std::string value = option == kCrc32 ? std::string(optarg) + "=crc:CRC-32" : std::string(optarg);
            // A null pointer means the variable is unset and is passed on as an empty optional. A
            // variable that is set but empty arrives as an empty string, so Read_Stamp can tell
            // the two apart.
            const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
            Stamp stamp;
            if (!Read_Stamp(value, epoch ? std::optional<std::string>(epoch) : std::nullopt, stamp, command.error)) {
                // Replaces the reason Read_Stamp gave, which would concern the built-up text and
                // not what the user typed. The highest address leaves room for the four bytes of
                // the checksum: 0xFFFFFFFC to 0xFFFFFFFF.
                if (option == kCrc32) command.error = "--crc32: not an address from 0 to 0xFFFFFFFC: " + std::string(optarg);
                return false;
            }
            command.settings.stamps.push_back(std::move(stamp));
            return true;
        }
        case kStampOverwrite: command.settings.stamp_overwrite = true; return true;
        case kListCrc: command.list_crc = true; return true;
        case kCompare: command.compare = true; return true;
        case kIgnore:
            if (const auto range = Option_Values::Range(optarg, kHighestEnd)) {
                // Ranges add up over repeated options, and each excludes its end.
                command.ignore.push_back({range->first, range->second});
                return true;
            }
            command.error = "--ignore: not A-B, two addresses with B above A (B not included): " + std::string(optarg);
            return false;
        case kMaxDiffs:
            if (const auto count = Option_Values::Number(optarg, 1u << 30)) {
                command.max_diffs = *count;
                return true;
            }
            command.error = "--max-diffs: not a count: " + std::string(optarg);
            return false;
        default: return false;
    }
}

// One option getopt_long found; false when the reading ends there (help,
// version, or a usage error with its reason).
bool Take_Option(int option, const std::vector<char*>& argv, Command_Line& command, bool& info) {
    // False does not by itself mean failure: help and version set an action and leave the error
    // empty. Options are taken from left to right, so -h hides mistakes after it but not one
    // before it.
    switch (option) {
        case 'h': command.action = Command_Line::Action::help; return false;
        case 'V': command.action = Command_Line::Action::version; return false;
        case 'q': command.quiet = true; return true;
        case 'x': command.settings.addressing = Image::Addressing::extended; return true;
        case kSplit:
            command.split = true;
            // Switches to extended addressing as -x does, which is also why --split satisfies the
            // check for --bin in Take_Inputs.
            command.settings.addressing = Image::Addressing::extended;
            return true;
        // Kept outside Command_Line until the end, where it chooses the action.
        case kInfo: info = true; return true;
        case kJson: command.json = true; return true;
        case kSkipInvalid: command.settings.invalid_records = Invalid_Records::skip; return true;
        case 'o':
            command.output_given = true;
            command.output = Utf8(optarg);
            // The flag is assigned, not just switched on, so with several -o the last one decides
            // both the name and whether it is standard output.
            command.output_is_standard = std::string(optarg) == kStandardStream;
            command.settings.standard_output = command.output_is_standard;
            return true;
        case kBin: return Read_Binary_Input(optarg, command.binaries, command.error);
        case kStamp:
        case kCrc32:
        case kStampOverwrite:
        case kListCrc:
        case kCompare:
        case kIgnore:
        case kMaxDiffs: return Take_Stamp_Or_Compare_Option(option, command);
        case kRecordBytes:
            // The flag is needed because the setting alone cannot show whether a value was typed
            // or is the default. Conflicts uses it to refuse the option where it has no effect.
            command.record_bytes_given = true;
            [[fallthrough]];
        case kSrecAddress:
            // --record-bytes passes through this line too, so the flag is set only for
            // --srec-address itself and otherwise keeps its value. A plain assignment of true
            // would make "--record-bytes 16" count as both.
            command.srec_address_given = command.srec_address_given || option == kSrecAddress;
            [[fallthrough]];
        case kStart:
        case kEnd:
        case kFill:
        case kMaxSize:
        case kPadTo:
        case kAlign:
        case kExclude:
        case kOverlap:
        case kSwap:
        case kWordAddressed:
        case 'I':
        case 'O': return Read_Value(option, optarg, command.settings, command.error);
        case ':':
            // The option without its value is the last word, and optind has already moved past it,
            // so the word before optind is the one to name.
            command.error = std::string(argv[static_cast<std::size_t>(optind - 1)]) + " needs a value";
            return false;
        default:
            // getopt_long leaves optopt at 0 for an unknown long name, so the whole word is quoted
            // then. For an unknown letter, perhaps inside a group such as "-qz", optopt holds just
            // that letter.
            command.error = optopt != 0 && optopt < 256 ? std::string("unknown option -") + static_cast<char>(optopt)
                                                        : "unknown option " +
                                                              std::string(argv[static_cast<std::size_t>(optind - 1)]);
            return false;
    }
}

// "/?" before any "--": the Windows console's own way to ask; no Windows
// file can be named so.
bool Asks_For_Help_As_Windows_Does(const std::vector<std::string>& arguments) {
#if defined(_WIN32)
    for (const auto& argument : arguments) {
        // Words after "--" are names, so a "/?" there does not ask for help.
        if (argument == "--") break;
        if (argument == "/?") return true;
    }
#else
    (void)arguments;
#endif
    return false;
}

}  // namespace

Command_Line Parse_Command_Line(const std::vector<std::string>& arguments) {
    // Starts out as usage_error, so an early return has to fill in only the error text.
    Command_Line command;
    // Each text input read as its first record shows, unless -I says.
    command.settings.input_format.reset();
    if (Asks_For_Help_As_Windows_Does(arguments)) {
        command.action = Command_Line::Action::help;
        return command;
    }
    // getopt_long wants argv as main has it, and starts afresh at optind 0.
    // It moves the names behind the options (unless POSIXLY_CORRECT says
    // otherwise), so they are read back from argv, not from the words.
    std::vector<std::string> words{"tarvoss-cli"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that vector must not grow or go away while
    // argv is in use. getopt_long reorders only the pointers.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    optind = 0;
    // Keeps getopt_long from printing messages of its own; Take_Option words them instead.
    opterr = 0;

    bool info = false;
    // The leading ":" makes a missing value come back as ':' and not as '?', which lets
    // Take_Option tell it from an unknown option. A letter followed by ":" takes a value.
    for (int option; (option = getopt_long(argc, argv.data(), ":hqVxI:O:o:", kOptions, nullptr)) != -1;)
        if (!Take_Option(option, argv, command, info)) return command;
    // Decided before Take_Names, which would refuse a line without an input file.
    if (command.list_crc) {
        // The size less the closing null is argc, so any name left over puts it above optind.
        command.error = argv.size() - 1 > static_cast<std::size_t>(optind) ? "--list-crc takes no file" : "";
        command.action = command.error.empty() ? Command_Line::Action::list_crc : Command_Line::Action::usage_error;
        return command;
    }
    // Two sides compared by their addresses: binaries have no other.
    if (command.compare) command.settings.addressing = Image::Addressing::extended;
    // After the reordering the names run from optind to the closing null, which is left out.
    Take_Names(std::vector<std::string>(argv.begin() + optind, argv.end() - 1), info, command);
    if (!command.error.empty()) return command;
    command.error = Conflicts(command, info);
    if (!command.error.empty()) return command;
    // Set only once nothing has failed. Conflicts has refused --info together with --compare, so
    // the order of the two tests does not matter.
    command.action = info ? Command_Line::Action::info
                     : command.compare ? Command_Line::Action::compare
                                       : Command_Line::Action::convert;
    return command;
}
