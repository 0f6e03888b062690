// tarvoss-cli: the window's conversion for scripts and build pipelines.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Command_Line.h"
#include "Compare_Report.h"
#include "inspect/Comparison.h"
#include "os/Console.h"
#include "Conversion.h"
#include "os/File_Support.h"
#include "inspect/Hex_Inventory.h"
#include "Info_Json.h"
#include "Info_Text.h"
#include "Messages.h"
#include "output/Region_Name.h"
#include "os/Console_Handlers.h"
#include "Tarvoss_Version.h"
#include "window/Outcome_Messages.h"
#include "Terminal_Progress.h"
#include "text/Text_Support.h"

namespace {

// Exit statuses, one set for all actions. A comparison reads them differently: 0 when the sides
// are equal, 1 when they differ and 2 for an error, so Compare never returns kFailed for an error.
constexpr int kConverted = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Whatever went to standard output reached it; else the words given, and the
// system's reason, on standard error.
bool Standard_Output_Reached(const char* words) {
    // fflush pushes out what stdio still holds, which is where a full disk may first show. ferror
    // adds the case of an earlier write that failed, since a later successful flush does not clear
    // that flag.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    Console::Print(stderr, "tarvoss-cli: %s: %s\n", words, std::strerror(errno));
    return false;
}

// After --help, --version or --list-crc: a text that did not reach standard output is a failure.
int Finish_Text(const char* what) {
    // The joined string is a temporary that lives until the whole expression ends, so the pointer
    // from c_str() stays valid for the call. "help" becomes "cannot write the help".
    return Standard_Output_Reached(("cannot write the " + std::string(what)).c_str()) ? kConverted : kFailed;
}

// After the usage lines: what it does, every option with an example, and the exit status.
constexpr char kHelp[] =
    "Converts an Intel HEX file (or Motorola S-records, or TI-TXT) into a flat\n"
    "binary image: offset equals address, the fill byte in every gap. Without\n"
    "OUTPUT the image is named after INPUT with its last four characters replaced\n"
    "by \".bin\". An existing OUTPUT is kept under a\n"
    "backup name (OUTPUT, a fraction, \".BAK\"); the new image takes its name only once\n"
    "it is complete, so a failure or an interruption leaves the folder as it was.\n"
    "INPUT - reads standard input; OUTPUT - writes standard output (./- for a file).\n"
    "By default the image is the window's: records' 16-bit addresses, from offset 0,\n"
    "all data under one extended address.\n\n"
    "  -x, --extended     32-bit addresses (types 02 and 04); the image starts at the\n"
    "                     lowest data byte and ends after the highest\n"
    "                       tarvoss-cli -x stm32.hex app.bin\n"
    "      --start ADDR   the image starts at ADDR (0x for hexadecimal); data below\n"
    "                     are left out, and counted\n"
    "                       tarvoss-cli -x --start 0x08004000 app.hex app.bin\n"
    "      --end ADDR     the image ends before ADDR (at most 0x100000000), filled up\n"
    "                     to it; with --start, a fixed-size image\n"
    "                       tarvoss-cli -x --start 0x08000000 --end 0x08010000 app.hex\n"
    "      --fill BYTE    the byte in the gaps, 0 to 255 (default 0xFF)\n"
    "                       tarvoss-cli --fill 0x00 app.hex\n"
    "      --max-size SIZE  no image larger than SIZE bytes is written, K = 1024,\n"
    "                     M = 1048576, G = 1073741824 (default 64M); a larger one\n"
    "                     fails and names the regions\n"
    "                       tarvoss-cli -x --max-size 512K app.hex\n"
    "      --split        one image a region (regions lie 64 KiB or more apart),\n"
    "                     OUTPUT with the region's start before its extension;\n"
    "                     implies -x\n"
    "                       tarvoss-cli --split app.hex fw.bin  (fw@08000000.bin ...)\n"
    "  -I, --input-format FORMAT  every text input as ihex (Intel HEX), srec\n"
    "                     (Motorola S-records) or titxt (TI-TXT); by default each\n"
    "                     as its first record shows (':', 'S' and a digit, '@'),\n"
    "                     each giving the image Intel HEX of the same bytes gives\n"
    "                       tarvoss-cli -x -I srec firmware.mot app.bin\n"
    "  -o, --output OUTPUT  names the output; every name on the line is then an\n"
    "                     input, read in order into one image (bytes that disagree\n"
    "                     fail, naming both places)\n"
    "                       tarvoss-cli -x -o fw.bin boot.hex app.hex\n"
    "      --bin ADDR=FILE  a raw binary placed at ADDR, read after the HEX files;\n"
    "                     with -x and -o (or --info), repeatable\n"
    "                       tarvoss-cli -x -o fw.bin boot.hex --bin 0x08004000=app.bin\n"
    "      --overlap RULE  bytes that disagree with earlier ones: error (the\n"
    "                     default), ignore (the earlier kept) or replace (the\n"
    "                     later kept), start addresses too; each decision is\n"
    "                     reported\n"
    "                       tarvoss-cli -x --overlap replace -o fw.bin base.hex patch.hex\n"
    "      --exclude A-B  leaves out the data in [A, B), and says how many bytes\n"
    "                     that were; repeatable\n"
    "                       tarvoss-cli -x --exclude 0x10001000-0x10002000 app.hex\n"
    "      --pad-to ADDR  the image extended with fill up to ADDR (not included)\n"
    "                       tarvoss-cli -x --pad-to 0x08020000 app.hex\n"
    "      --align N      the image's end extended to a multiple of N (K, M, G)\n"
    "                       tarvoss-cli -x --align 2K app.hex\n"
    "  -O, --output-format FORMAT  binary (the default) or ihex: Intel HEX of the\n"
    "                     data only (all of --start/--end when given), records of\n"
    "                     16 bytes, type 04 where the upper address changes,\n"
    "                     the input's start address, CR LF; needs an OUTPUT\n"
    "                       tarvoss-cli -x -O ihex app.hex clean.hex\n"
    "                     srec: Motorola S-records, an S0 header naming OUTPUT,\n"
    "                     S1/S2/S3 by the highest address, a count, the start\n"
    "                     address; titxt: TI-TXT, @ lines, 16 bytes a line, q\n"
    "                       tarvoss-cli -x -O srec app.hex app.srec\n"
    "      --record-bytes N  data bytes a record with -O ihex (1 to 255) or -O srec\n"
    "                     (1 to 250)\n"
    "                       tarvoss-cli -x -O ihex --record-bytes 32 app.hex out.hex\n"
    "      --srec-address N  with -O srec, at least N address bytes (2, 3 or 4)\n"
    "                       tarvoss-cli -x -O srec --srec-address 4 app.hex app.s37\n"
    "      --word-addressed N  text inputs' addresses count words of N bytes (2 or\n"
    "                     4): data at address A lands at byte A x N\n"
    "                       tarvoss-cli -x --word-addressed 2 dsp.hex dsp.bin\n"
    "      --swap N       swaps the bytes within each N-byte word (2, 4 or 8) of the\n"
    "                     finished image, before stamps; it must start on a word\n"
    "                     and end after a whole one\n"
    "                       tarvoss-cli -x --swap 4 app.hex app-be.bin\n"
    "      --stamp ADDR=KIND  writes KIND at ADDR once the image is put together,\n"
    "                     in the order given: crc:NAME (a preset, --list-crc) or\n"
    "                     crc:poly=P,init=I,refin=0|1,refout=0|1,xorout=X,width=W,\n"
    "                     ,be for big-endian, @A-B for a range (else the image,\n"
    "                     less this stamp and those after it); len32le, len32be\n"
    "                     (up to ADDR, or @A-B); u8:V, u16le:V, u16be:V, u32le:V,\n"
    "                     u32be:V; str:TEXT, str0:TEXT; time32le, time32be (from\n"
    "                     SOURCE_DATE_EPOCH); not over data, repeatable\n"
    "                       tarvoss-cli -x --pad-to 0x08020000 --stamp 0x0801FFFC=crc:CRC-32 app.hex fw.bin\n"
    "      --crc32 ADDR   short for --stamp ADDR=crc:CRC-32\n"
    "                       tarvoss-cli -x --crc32 0x0801FFFC app.hex fw.bin\n"
    "      --stamp-overwrite  a stamp may lie over data\n"
    "                       tarvoss-cli -x --stamp-overwrite --stamp 0x08000200=u32le:7 app.hex fw.bin\n"
    "      --list-crc     every CRC preset, its parameters and its check value\n"
    "                       tarvoss-cli --list-crc\n"
    "      --compare      two sides (HEX files or --bin), by address: exit 0 the\n"
    "                     same, 1 different, 2 an error or nothing to compare;\n"
    "                     lists the stretches that differ and those one side\n"
    "                     alone has\n"
    "                       tarvoss-cli --compare build.hex --bin 0x08000000=readback.bin\n"
    "      --ignore A-B   --compare leaves out [A, B) on both sides; repeatable\n"
    "                       tarvoss-cli --compare --ignore 0x0801FFFC-0x08020000 a.hex b.hex\n"
    "      --max-diffs N  --compare lists the first N stretches (default 20)\n"
    "                       tarvoss-cli --compare --max-diffs 100 a.hex b.hex\n"
    "      --info         tells what the INPUTs hold, put together, and writes\n"
    "                     nothing: records by type, regions, start addresses,\n"
    "                     invalid lines, a conflict, the image size in each mode\n"
    "                       tarvoss-cli --info -x boot.hex app.hex\n"
    "      --json         --info or --compare as one JSON object\n"
    "                       tarvoss-cli --info --json - < app.hex\n"
    "      --skip-invalid  pass over lines meant as records (':', 'S', any TI-TXT\n"
    "                     line) that are none, and count them, instead of failing\n"
    "                     at the first\n"
    "                       tarvoss-cli --skip-invalid damaged.hex\n"
    "  -q, --quiet        no success line; warnings still go to standard error\n"
    "                       tarvoss-cli -q app.hex\n"
    "  -h, --help         show this help\n"
    "  -V, --version      show the version and the licence\n\n"
    "Options and names may come in any order; -- ends the options.\n"
    "A line that begins with ':' but is no valid record (a wrong checksum, a field\n"
    "that is not two hexadecimal digits, a line cut short, text after the checksum\n"
    "other than spaces, tabs and 0x1A, a type 02/04 record of other than 2 data\n"
    "bytes or 03/05 of other than 4) fails the conversion at that line and writes\n"
    "nothing; other lines (blank lines, comments) are passed over.\n\n"
    "Exit status: 0 converted (or read, with --info; the same, with --compare),\n"
    "1 failed (different, with --compare), 2 usage error.\n";

int Print_Help() {
    Console::Print(stdout, "%s\n\n%s", kUsage, kHelp);
    return Finish_Text("help");
}

int Print_Version() {
    Console::Print(stdout, "tarvoss-cli (Tarvoss) %s\n%s", TARVOSS_VERSION_TEXT, TARVOSS_LICENCE_TEXT);
    return Finish_Text("version");
}

void Print_Name(std::FILE* stream, std::u8string_view name) {
    const auto text = Text_Support::As_Chars(name);
    // The name is printed by its length, so it needs no terminating null character; printf takes
    // that length as an int.
    Console::Print(stream, "%.*s\n", static_cast<int>(text.size()), text.data());
}

// After a success: what was passed over and what was left out. Quiet
// keeps back only the count of lines that were no records at all (blank
// lines, comments); records skipped and data cropped away are warnings.
void Print_Notes(const Conversion_Result& result, const Conversion_Settings& settings, bool quiet) {
    const bool extended = settings.addressing == Image::Addressing::extended;
    // Overlaps and start decisions are listed even under --quiet. Whether the later value won is
    // taken from the settings, so these must be the ones the conversion ran with.
    for (const auto& decision : result.overlaps)
        Console::Print(stderr, "%s\n",
                       Describe_Overlap(decision, settings.overlap == Image::Overlap::replace, extended).c_str());
    for (const auto& decision : result.start_decisions)
        Console::Print(stderr, "%s\n",
                       Describe_Start_Decision(decision, settings.overlap == Image::Overlap::replace).c_str());
    // Counts and ranges pair by position: excluded[i] belongs to settings.exclude[i], so the
    // result must keep the order of the ranges and hold no more counts than there are ranges.
    for (std::size_t i = 0; i < result.excluded.size(); ++i)
        Console::Print(stderr, "%s\n", Describe_Excluded(settings.exclude[i], result.excluded[i]).c_str());
    // With 3 invalid lines and no bad record, --quiet prints nothing; with 1 bad record among the
    // 3 the line appears all the same. Without --quiet it appears in both cases.
    if (result.lines.invalid_lines > 0 && (!quiet || result.lines.bad_records > 0))
        Console::Print(stderr, "%s\n", Describe_Invalid_Lines(result.lines).c_str());
    if (result.left_out > 0) Console::Print(stderr, "%s\n", Describe_Left_Out(result).c_str());
}

// The last step of a conversion, after the image and the notes. A failed flush gives exit status 1
// even though the image may already be in place.
int Finish_Standard_Output() {
    return Standard_Output_Reached("image written, but standard output failed") ? kConverted : kFailed;
}

// Serves --info: gathers the inputs into one inventory, then prints it as JSON or as text. On
// failure it returns before printing anything to standard output itself, so a script gets no
// partial report from here.
int Inspect(const Command_Line& command, Terminal_Progress& progress) {
    Hex_Inventory inventory;
    // progress is passed twice because Terminal_Progress is both the progress indicator and the
    // event pump.
    const auto failure = Inspect_Hex(command.input, command.settings, inventory, progress, progress);
    if (failure) {
        const Message_Context said{command.input_is_standard ? u8"standard input" : std::u8string_view(command.input), {}};
        Console::Print(stderr, "tarvoss-cli: %s\n", Describe(failure, said).c_str());
        return kFailed;
    }
    if (command.json) {
        Info_Json(inventory, stdout);
    } else {
        const std::string text = Info_Text(inventory);
        Console::Write(stdout, text);
    }
    return Standard_Output_Reached("standard output failed") ? kConverted : kFailed;
}

std::string Side_Name(const Conversion_Settings::Input& input) {
    return std::string(Text_Support::As_Chars(input.Shown_Name()));
}

// Exit 0 when every address holds the same byte on both sides, 1 when
// not, 2 when there is nothing to compare or a side cannot be read.
int Compare(const Command_Line& command, Terminal_Progress& progress) {
    // Both sides are taken by index with no count tested here, so settings.inputs must hold two
    // entries before Compare is called.
    const auto first = Side_Name(command.settings.inputs[0]), second = Side_Name(command.settings.inputs[1]);
    // Receives the stretches through the callback below, before the outcome is known, and is then
    // closed by exactly one of Failed and Finish. It must therefore exist before Compare_Files
    // runs.
    Compare_Report report(stdout, command.json, first, second);
    const auto result = Compare_Files(
        command.settings, command.ignore, command.max_diffs,
        [&report](const Comparison_Result::Stretch& stretch) { report.Stretch(stretch); }, progress, progress);
    // Doubles as the verdict: while it is empty the comparison counts as having gone through, and
    // the tests below rely on that instead of a separate flag.
    std::string error;
    // The failure carries the name of its own input, since either side may be the one that failed.
    // An empty comparison is an error as well, so two files without data are not reported as the
    // same.
    if (result.failure) error = Describe(result.failure, Message_Context{result.failure.input, {}});
    else if (result.Empty())
        error = command.ignore.empty() ? "nothing to compare: neither side holds data"
                                       : "nothing to compare: neither side holds data outside --ignore";
    // Lines passed over, as a conversion says them, each side's named.
    for (std::size_t side = 0; side < 2 && !result.failure; ++side) {
        // Index 0 is the side held in first, 1 the one in second. The loop does not run after a
        // failure, and the quiet rule is that of Print_Notes: bad records are told even then.
        const auto& lines = result.lines[side];
        if (lines.invalid_lines > 0 && (!command.quiet || lines.bad_records > 0))
            Console::Print(stderr, "%s: %s\n", (side == 0 ? first : second).c_str(), Describe_Invalid_Lines(lines).c_str());
    }
    if (!error.empty()) {
        Console::Print(stderr, "tarvoss-cli: %s\n", error.c_str());
        report.Failed(error);
    } else {
        report.Finish(result);
    }
    // The output is tested first, so the flush happens with or without an error. Lost output gives
    // 2, not 1: two equal files whose report met a full disk must not look like two that differ.
    if (!Standard_Output_Reached("standard output failed") || !error.empty()) return kUsageError;
    return result.Equal() ? kConverted : kFailed;
}

int List_Crc() {
    const std::string text = Crc_List();
    Console::Write(stdout, text);
    return Finish_Text("CRC list");
}

// Does everything after start-up and returns the exit status. Both entry points call it with the
// arguments less the program's name. It parses them, settles the actions that need no input, and
// only then creates the progress bar for those that do.
int Run(const std::vector<std::string>& arguments) {
    Command_Line command = Parse_Command_Line(arguments);
    // There is no default: an action not listed here would pass through and be run as a
    // conversion.
    switch (command.action) {
        case Command_Line::Action::help: return Print_Help();
        case Command_Line::Action::version: return Print_Version();
        case Command_Line::Action::usage_error:
            Console::Print(stderr, "tarvoss-cli: %s\n%s\n", command.error.c_str(), kUsage);
            return kUsageError;
        case Command_Line::Action::list_crc: return List_Crc();
        // These three leave the switch because they share the progress bar created below. The two
        // tests after it take info and compare away, so the rest of Run deals with conversion
        // only.
        case Command_Line::Action::convert:
        case Command_Line::Action::compare:
        case Command_Line::Action::info: break;
    }

    // Drawn on standard error, which keeps the bar out of an image, a report or JSON on standard
    // output. --quiet hides it for conversion, --info and --compare alike.
    Terminal_Progress progress(stderr, !command.quiet);
    if (command.action == Command_Line::Action::info) return Inspect(command, progress);
    if (command.action == Command_Line::Action::compare) return Compare(command, progress);

    // Words never go into the image: where the image is standard output by
    // any name, they go beside it. Asked before the image replaces the file.
    const bool image_on_standard_output =
        command.output_is_standard || File_Support::Is_Standard_Output(File_Support::Path_Of(command.output));
    Conversion_Settings settings = command.settings;
    if (command.split)
        settings.region_name = [&command](std::uint64_t start) { return Region_Name_For(command.output, start); };
    const Conversion_Result result = Convert_File(command.input, command.output, settings, progress, progress);
    if (!result.Converted()) {
        // The values are matched by position, so their order must follow Message_Context. The last
        // three are addresses of members of result, which therefore has to live until Describe
        // returns.
        const Message_Context said{command.input_is_standard ? u8"standard input" : std::u8string_view(command.input),
                        command.output_is_standard ? u8"standard output" : std::u8string_view(command.output),
                        settings.size_limit,
                        command.split,
                        settings.addressing == Image::Addressing::extended,
                        &result.regions,
                        &result.placed,
                        &result.region_origins};
        // kFailureText has another character type, while %s needs a char pointer; C++ allows the
        // bytes of any object to be read through one.
        Console::Print(stderr, "%s\n%s\n", reinterpret_cast<const char*>(kFailureText), Describe(result.failure, said).c_str());
        return kFailed;
    }

    if (!command.quiet) {
        std::FILE* words = image_on_standard_output ? stderr : stdout;
        Console::Print(words, "%s\n", reinterpret_cast<const char*>(kSuccessText));
        // With --split the given name only serves to form the images' names, so it is left out
        // here and the names in result.placed are printed below.
        if (!command.split) Print_Name(words, command.output);
        for (const auto& stamp : result.stamps) Console::Print(words, "%s\n", Describe_Stamp(stamp).c_str());
        if (const auto moved = Describe_Moved_Image(result, settings.addressing == Image::Addressing::extended); !moved.empty())
            Console::Print(words, "%s\n", moved.c_str());
        for (const auto& name : result.placed) Print_Name(words, name);
        // The backup's name gets a line only when it was shortened, as it then no longer follows
        // the form the help describes. It is printed by length, as in Print_Name.
        if (result.backup_shortened) {
            const auto backup = Text_Support::As_Chars(result.backup);
            Console::Print(words, "the earlier image is in %.*s (its name shortened to fit)\n",
                           static_cast<int>(backup.size()), backup.data());
        }
    }
    // No data under --split is a success without a file: the exit status can still be 0, so this
    // line appears even with --quiet to tell why there is no new image.
    if (command.split && result.placed.empty())
        Console::Print(stderr, "no data to write, so no image was written\n");
    Print_Notes(result, settings, command.quiet);
    return Finish_Standard_Output();
}

}  // namespace

#if defined(_WIN32)
// The wide command line, so file names outside the ANSI code page survive;
// UTF-8 from here on, and on the console too.
int wmain(int argc, wchar_t** argv) {
    // Set up before Run, so the handlers are in place before the first input is opened.
    Install_Console_Handlers();
    Console::Prepare();
    std::vector<std::string> utf8;
    for (int i = 1; i < argc; ++i) {
        // On Windows a path takes wide characters as they are, and u8string turns them into UTF-8,
        // whatever the ANSI code page.
        const std::u8string text = std::filesystem::path(argv[i]).u8string();
        // Copied unit by unit, as std::string cannot be built directly from a string of char8_t;
        // the byte values stay the same.
        utf8.emplace_back(text.begin(), text.end());
    }
    return Run(utf8);
}
#else
int main(int argc, char** argv) {
    Install_Console_Handlers();
    // Copies the arguments from the second up to argc, so the program's name and the null pointer
    // at argv[argc] stay out. Their bytes are passed on without conversion.
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
