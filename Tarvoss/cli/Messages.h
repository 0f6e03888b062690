// tarvoss-cli's words for what a conversion did and why it failed, with
// the names of its files and options.
#ifndef TARVOSS_CLI_MESSAGES_H
#define TARVOSS_CLI_MESSAGES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Conversion.h"
#include "Failure.h"
#include "Image_Span.h"
#include "Record_Fault.h"
#include "decode/Record_Loop.h"

// What the command line knows beside the failure: the input and the output
// as the user named them, and for the messages that need them the size
// limit and the mode, the data's regions, the images left in place.
struct Message_Context {
    std::u8string_view input{};
    std::u8string_view output{};
    std::uint64_t size_limit = 0;
    bool split = false;
    bool extended = false;
    const std::vector<Image_Region>* regions = nullptr;
    const std::vector<std::u8string>* placed = nullptr;
    const std::vector<std::pair<std::u8string, std::uint64_t>>* region_origins = nullptr;
};

// One line for a person. Without names: "line 12: conflicting data at
// 0x0210". With them, the file the failure concerns first:
// "app.hex:12: conflicting data at 0x0210", "out/x.bin: cannot create:
// Permission denied".
std::string Describe(const Conversion_Failure& failure, const Message_Context& said = {});

// "3 lines were not valid records and were left out: 12, 40, 41"; empty when there were none.
std::string Describe_Invalid_Lines(const Line_Counts& lines);

// "12 data bytes outside [0x08000000, 0x08010000) were left out"; empty when none were.
std::string Describe_Left_Out(const Conversion_Result& result);
// What one --exclude span left out: "--exclude 0x10001000-0x10002000 left out 4,096 data bytes".
std::string Describe_Excluded(Image_Span span, std::uint64_t bytes);
// A stretch the overlap rule decided: "0x08000400\u20130x080007FF: app.hex replaces boot.hex",
// or "...: boot.hex kept, not app.hex".
std::string Describe_Overlap(const Conversion_Result::Overlap_Decision& decision, bool replaced, bool extended);
// Start addresses the rule decided: "start address: app.hex's 0x08004101 replaces boot.hex's 0x08000101",
// or "start address: boot.hex's 0x08000101 kept, not app.hex's 0x08004101".
std::string Describe_Start_Decision(const Conversion_Result::Start_Decision& decision, bool replaced);

// Where the image runs when its stamps moved its start or end: "the stamps
// moved the image: it now covers 0x07FFFFFE\u20130x08000008"; empty otherwise.
std::string Describe_Moved_Image(const Conversion_Result& result, bool extended);
// A stamp placed: "CRC-32 0x1C291CA3 at 0x0801FFFC", "str \"v1.2\" at 0x08000200".
std::string Describe_Stamp(const Stamp_Placed& stamp);

// "not a valid record: checksum 3C, the record's bytes give 3D", "a record indented with a tab".
std::string Describe_Record_Fault(const Record_Fault& fault);

// --list-crc: every preset with its parameters and its check value.
std::string Crc_List();

#endif
