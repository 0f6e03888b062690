/*
 * Turns the outcome of a conversion into words for a person. Describe settles which stamp, file or
 * line a failure concerns, then Reason supplies the sentence, handing the longer cases to
 * Too_Large, Nothing_In_Span, Stamp_Reason and Describe_Record_Fault. The other public functions
 * word what a conversion did without failing, such as bytes or lines left out, overlaps decided
 * and stamps placed. They return text and print nothing, and some return an empty string when
 * there is nothing to tell.
 */
#include "Messages.h"

#include <cerrno>
#include <cstdio>

#include "Text_Format.h"
#include "text/Text_Support.h"
#include "image/Crc.h"

namespace {

// Which name Describe puts in front of the reason when the failure concerns a file.
enum class Subject { input, output, backup };

// A kind not listed here counts as the input's, and only those can show a line number in front. A
// new kind that concerns the output must be added to the list, or Describe would blame the input
// for it.
Subject Subject_Of(Failure_Kind failure) {
    switch (failure) {
        case Failure_Kind::backup_failed: return Subject::backup;
        case Failure_Kind::backup_names_taken:
        case Failure_Kind::output_unwritable:
        case Failure_Kind::write_failed:
        case Failure_Kind::place_failed:
        case Failure_Kind::folder_unlocked:
        case Failure_Kind::sync_failed:
        case Failure_Kind::undo_failed:
        case Failure_Kind::out_of_memory:
        case Failure_Kind::internal_error: return Subject::output;
        default: return Subject::input;
    }
}

// The format must hold one conversion that takes an unsigned long long, such as %08llX. The cast
// is needed because std::uint64_t is unsigned long on some platforms, and a variadic call would
// not convert it.
std::string Hex(const char* format, std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(value));
    return text;
}

// File names arrive as char8_t text, which std::string cannot append, so they pass through here
// before they join a message.
std::string Text(std::u8string_view text) { return std::string(Text_Support::As_Chars(text)); }

// Half-open, as the span itself: 0x100 bytes at 0x1000 print as [0x00001000, 0x00001100). Messages
// that join two addresses with an en dash show the last byte instead, end - 1.
std::string Range(Image_Span span) {
    return "[" + Hex("0x%08llX", span.start) + ", " + Hex("0x%08llX", span.end) + ")";
}

// "4294967282 bytes (4.0 GiB)"; the rounded figure only from 1 KiB on.
std::string Size_Text(std::uint64_t bytes) {
    std::string text = Counted(bytes, "byte", "bytes");
    const char* units[] = {"KiB", "MiB", "GiB"};
    double value = static_cast<double>(bytes);
    int unit = -1;
    // For 1,536 bytes the loop runs once and leaves 1.5 with unit 0, "(1.5 KiB)". Below 1,024 the
    // unit stays -1 and the exact count stands alone. GiB is the last unit, so 2 TiB print as
    // 2048.0 GiB.
    while (unit < 2 && value >= 1024) {
        value /= 1024;
        ++unit;
    }
    if (unit < 0) return text;
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, " (%.1f %s)", value, units[unit]);
    return text + rounded;
}

// With 14 regions the message shows ten lines and then "… and 4 more".
constexpr std::size_t kRegionsListed = 10;

// Builds several lines: the size against the limit, the regions the data lie in, then advice
// chosen by what made the image grow. failure.count is the size reached, or with at_least a bound
// that the real size exceeds.
std::string Too_Large(const Conversion_Failure& failure, const Message_Context& said) {
    static const std::vector<Image_Region> kNone;
    // Both arms are lvalues of one type, so this binds to a lasting vector and copies nothing.
    // Without regions in said the static empty one is used, and the loop and the counts below need
    // no null check.
    const auto& regions = said.regions ? *said.regions : kNone;
    std::string text = std::string(said.split ? "a region's image would be " : "the image would be ") +
                       (failure.at_least ? "more than " : "") + Size_Text(failure.count) +
                       ", more than --max-size allows, " + Size_Text(said.size_limit) + "; the data lie in " +
                       Counted(regions.size(), "region:", "regions:");
    for (std::size_t i = 0; i < regions.size() && i < kRegionsListed; ++i) {
        const auto& region = regions[i];
        text += "\n  " + Range(region.span) + "  " + Size_Text(region.span.Size());
        // Entry i of region_origins belongs to region i. The list may be absent, shorter, or hold
        // an empty name, and the region is then shown without an origin. A line of 0 means there
        // is none, so only the input's name appears.
        if (said.region_origins && i < said.region_origins->size() && !(*said.region_origins)[i].first.empty()) {
            const auto& [input, line] = (*said.region_origins)[i];
            text += ", from " + Text(input) + (line ? ":" + std::to_string(line) : std::string());
        }
    }
    if (regions.size() > kRegionsListed)
        text += "\n  \u2026 and " + Grouped(regions.size() - kRegionsListed) + " more";
    // Only advice that can help: --split and --exclude leave padding and stamps as they are.
    using Grown_By = Conversion_Failure::Grown_By;
    switch (failure.grown_by) {
        case Grown_By::pad_to:
            return text + "\n--pad-to " + Hex("0x%08llX", failure.grown_to) +
                   " makes it that large: pad to a lower address, or raise --max-size";
        case Grown_By::align:
            return text + "\n--align " + Grouped(failure.grown_to) +
                   " makes it that large: align to a smaller size, or raise --max-size";
        case Grown_By::stamp:
            return text + "\n--stamp " + failure.other_stamp +
                   " makes it that large: place it nearer the data, or raise --max-size";
        // The data themselves are too far apart or too many, so the general advice after the
        // switch applies.
        case Grown_By::data: break;
    }
    // --split cannot help when it is already on, or when there are fewer than two regions to
    // separate. Then only a shorter stretch or a higher limit is offered.
    text += said.split || regions.size() < 2
                ? "\nchoose a stretch with --start and --end, or raise --max-size"
                : "\nwrite one image a region with --split, leave a region out with --exclude, or choose a stretch "
                  "with --start and --end";
    return text;
}


// "--start/--end leave out all 4,096 data bytes (the data lie at 0x0000–0x0FFF)".
std::string Nothing_In_Span(const Conversion_Failure& failure, const Message_Context& said) {
    // The width is a minimum that follows the mode: 0x210 prints as 0x0210, or as 0x00000210 when
    // extended. An address above 0xFFFF still prints whole in the short form.
    const char* format = said.extended ? "0x%08llX" : "0x%04llX";
    const char* options = failure.kind == Failure_Kind::all_excluded ? "--exclude leaves" : "--start/--end leave";
    // failure.data must not be empty here, since its last byte is printed as end - 1: a span from
    // 0x0000 to 0x1000 reads 0x0000–0x0FFF.
    return std::string(options) + " out all " + Grouped(failure.count) +
           (failure.count == 1 ? " data byte (the data lie at " : " data bytes (the data lie at ") +
           Hex(format, failure.data.start) + "\u2013" + Hex(format, failure.data.end - 1) + ")";
}

// A character that is no digit, as a person can see it in a message.
std::string Shown(std::u8string_view character) {
    if (character == u8"\t") return "a tab";
    // front() on an empty view is undefined, so an empty character reads as 0 here. Its size is
    // not 1, so it ends up as an empty pair of quotes.
    const auto byte = static_cast<unsigned char>(character.empty() ? 0 : character.front());
    // Only a single byte gets the numeric form: control characters, DEL, and bytes from 0x80 up,
    // which are not UTF-8 on their own. A longer sequence is quoted as it stands.
    if (character.size() == 1 && (byte < 0x20 || byte >= 0x7F)) return Hex("the byte 0x%02llX", byte);
    return "'" + Text(character) + "'";
}

// Why a stamp could not be placed.
std::string Stamp_Reason(const Conversion_Failure& report) {
    // Describe puts the stamp's own text in front of these sentences, so "it" is that stamp.
    switch (report.kind) {
        case Failure_Kind::stamp_over_data:
            return "it would overwrite data at " + Hex("0x%08llX", report.address) +
                   (report.earlier_input.empty() ? std::string()
                                                 : ", set by " + Text(report.earlier_input) +
                                                       (report.earlier_line ? ":" + std::to_string(report.earlier_line) : "")) +
                   " (--stamp-overwrite allows it)";
        case Failure_Kind::stamps_overlap:
            return "it lies over --stamp " + report.other_stamp + " at " + Hex("0x%08llX", report.address);
        case Failure_Kind::stamp_outside:
            return "it lies outside the stretch --start and --end give, at " + Hex("0x%08llX", report.address);
        // Storing a CRC inside the bytes it covers changes those bytes, and so the CRC they should
        // give. A later stamp written into the range spoils the value in the same way.
        case Failure_Kind::stamp_in_range:
            return "its range holds its own bytes or a later stamp's, at " + Hex("0x%08llX", report.address) +
                   ": the value could not hold";
        // Both spans are shown with their last byte, end - 1. An empty image has no last byte, so
        // it is told in words instead.
        case Failure_Kind::stamp_range_outside:
            return "its range " + Hex("0x%08llX", report.range.start) + "\u2013" + Hex("0x%08llX", report.range.end - 1) +
                   " reaches outside the image, " +
                   (report.data.Size() == 0 ? std::string("which is empty")
                                            : Hex("0x%08llX", report.data.start) + "\u2013" + Hex("0x%08llX", report.data.end - 1)) +
                   ": no output would hold what it covers";
        // Reason sends only the five stamp kinds here; this gives the function a return value on
        // the remaining path.
        default: return "the stamp could not be placed";
    }
}

// What went wrong, without the file it concerns or the system's reason.
std::string Reason(const Conversion_Failure& report, const Message_Context& said) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new Failure_Kind without a sentence. The return after the switch covers such a value
    // at run time.
    switch (report.kind) {
        case Failure_Kind::none: return "converted";
        case Failure_Kind::input_unreadable:
            // Describe leaves out the system's text for invalid_argument, so this sentence has to
            // give the cause by itself.
            return report.error == std::errc::invalid_argument ? "neither a file nor a pipe" : "cannot open";
        case Failure_Kind::same_file: return "the input and the output are the same file";
        case Failure_Kind::backup_failed:
            // Describe tests for the same kind and error to leave the system's text out. The two
            // tests must stay in step, or the cause would be told twice or not at all.
            return report.error == std::errc::filename_too_long ? "backup name too long for this file system"
                                                               : "cannot move the earlier image to this backup name";
        case Failure_Kind::backup_names_taken:
            return "no free backup name for the earlier image; it was left as it was";
        case Failure_Kind::output_unwritable: return "cannot create";
        case Failure_Kind::read_failed: return "cannot read";
        case Failure_Kind::input_changed: return "the input changed while it was read";
        case Failure_Kind::library_unavailable:
            return report.detail.empty() ? "the Plemondra library cannot be loaded"
                                         : "the Plemondra library cannot be loaded: " + report.detail;
        case Failure_Kind::invalid_record: return Describe_Record_Fault(report.fault);
        case Failure_Kind::conflicting_data:
            // The tail about the earlier setter is optional. An empty earlier_input drops it
            // whole, and an earlier_line of 0 drops only the number, so "already set by
            // boot.hex:12" becomes "already set by boot.hex".
            return "conflicting data at " + Hex(said.extended ? "0x%08llX" : "0x%04llX", report.address) +
                   (report.offset ? Hex(" (its offset 0x%llX)", *report.offset) : std::string()) +
                   (report.earlier_input.empty()
                        ? std::string()
                        : ", already set by " + Text(report.earlier_input) +
                              (report.earlier_line ? ":" + std::to_string(report.earlier_line) : std::string()) +
                              (report.earlier_offset ? Hex(" at its offset 0x%llX", *report.earlier_offset) : std::string()));
        case Failure_Kind::segment_mismatch:
            return "data at " + Hex("0x%08llX", report.address) + " lies under extended address " +
                   Hex("0x%08llX", report.record_base) + ", the image's under " + Hex("0x%08llX", report.image_base);
        case Failure_Kind::no_records:
            // report.count is the number of lines here. The ihex case only leaves the switch, and
            // the sentence after it is the one for Intel HEX.
            switch (report.format) {
                case Input_Format::srec:
                    return "not an S-record file: no valid record in " + Counted(report.count, "line", "lines");
                case Input_Format::titxt:
                    return "not a TI-TXT file: no valid line in " + Counted(report.count, "line", "lines");
                case Input_Format::ihex: break;
            }
            return "not an Intel HEX file: no valid record in " + Counted(report.count, "line", "lines");
        case Failure_Kind::write_failed: return "cannot write";
        case Failure_Kind::place_failed: return "cannot put the finished image under this name";
        case Failure_Kind::folder_unlocked:
            return "cannot tell this folder from its other names, to take turns with other conversions into it";
        case Failure_Kind::sync_failed: return "the image is in place, but its folder could not be synced";
        case Failure_Kind::undo_failed: return "cannot take the new image back";
        case Failure_Kind::empty_input: return "the input is empty";
        case Failure_Kind::image_too_large: return Too_Large(report, said);
        case Failure_Kind::nothing_in_span:
        case Failure_Kind::all_excluded: return Nothing_In_Span(report, said);
        case Failure_Kind::stamp_over_data:
        case Failure_Kind::stamps_overlap:
        case Failure_Kind::stamp_outside:
        case Failure_Kind::stamp_in_range:
        case Failure_Kind::stamp_range_outside: return Stamp_Reason(report);
        // For this kind report.count carries the earlier input's start address, not a count.
        // report.address is the one from the input that Describe names in front.
        case Failure_Kind::start_conflict:
            return "its start address " + Hex("0x%08llX", report.address) + " differs from " + Text(report.earlier_input) +
                   "'s, " + Hex("0x%08llX", report.count);
        // The end shown is one past the last byte: 32 bytes at 0xFFFFFFF0 would end at
        // 0x100000010.
        case Failure_Kind::binary_past_4_gib:
            return "--bin " + Hex("0x%08llX", report.address) + ": its " + Counted(report.count, "byte", "bytes") +
                   " would end at " + Hex("0x%llX", report.address + report.count) +
                   ", past 4 GiB";
        // report.detail holds the name of the output format for this kind; when it is empty the
        // sentence speaks of Intel HEX.
        case Failure_Kind::beyond_32_bits:
            return (report.detail.empty() ? std::string("Intel HEX") : report.detail) +
                   " holds 32-bit addresses: the image reaches " + Hex("0x%llX", report.address) +
                   " or beyond (--end can stop it below)";
        case Failure_Kind::swap_misfit: {
            const std::string word = std::to_string(report.count) + "-byte word";
            const std::string image = "the image, " + Hex("0x%08llX", report.range.start) + "\u2013" +
                                      Hex("0x%08llX", report.range.end - 1) + ",";
            // The start is tested first, so the sentence below it can take the end as the cause.
            // With 4-byte words an image from 0x1002 leaves a remainder of 2 and is told for its
            // start. One from 0x1000 to 0x1006 starts well, but its 6 bytes end inside the second
            // word. report.count is the divisor and must not be 0.
            if (report.range.start % report.count != 0)
                return "--swap " + std::to_string(report.count) + ": " + image + " does not start on a " + word;
            return "--swap " + std::to_string(report.count) + ": " + image + " ends inside a " + word + " (" +
                   Counted(report.range.Size(), "byte", "bytes") + " from its start)";
        }
        case Failure_Kind::out_of_memory: return "out of memory";
        case Failure_Kind::internal_error: return "internal error";
    }
    return "unknown failure";
}

}  // namespace

// Puts together, in this order, the subject, the reason, the system's own text and what became of
// the other images. The subject is the first that applies: the stamp, then a file if said names
// any, then a bare line number.
std::string Describe(const Conversion_Failure& report, const Message_Context& said) {
    std::string text;
    const Subject subject = Subject_Of(report.kind);
    const bool named = !said.input.empty() || !said.output.empty();
    if (!report.stamp.empty()) {
        text = "--stamp " + report.stamp + ": ";  // the stamp is the subject, not a file
    } else if (named) {
        // A name carried by the failure wins over the one in said, because it tells which of
        // several files was meant. said's name fills in when the failure has none.
        const auto output = report.file.empty() ? said.output : std::u8string_view(report.file);
        const auto input = report.input.empty() ? said.input : std::u8string_view(report.input);
        // A failed backup whose name is not known is told under the output's name.
        const auto name = subject == Subject::input                          ? input
                          : subject == Subject::backup && !report.backup.empty() ? std::u8string_view(report.backup)
                                                                                 : output;
        text = Text(name);
        if (report.line != 0 && subject == Subject::input) text += ":" + std::to_string(report.line);
        text += ": ";
    } else if (report.line != 0) {
        text = "line " + std::to_string(report.line) + ": ";
    }
    text += Reason(report, said);
    // A name too long says all there is; the system's words would repeat it.
    const bool system_reason = report.error && report.error != std::errc::invalid_argument &&
                               !(report.kind == Failure_Kind::backup_failed &&
                                 report.error == std::errc::filename_too_long);
    // An error code that holds no error tests as false, so a failure without a system error ends
    // at the reason.
    if (system_reason) text += ": " + report.error.message();
    // The new image already has its final name when the sync fails, so the reader is told where
    // the earlier one went.
    if (report.kind == Failure_Kind::sync_failed && !report.backup.empty())
        text += "; the earlier image is in " + Text(report.backup);
    // Two outcomes are possible. Either the earlier image now lies under the backup name, or it
    // still has its own name and the backup is a second name for it that stayed behind.
    if (report.kind == Failure_Kind::place_failed && !report.backup.empty())
        text += report.moved_to_backup
                    ? "; the earlier image is in " + Text(report.backup)
                    : "; the earlier image also has the name " + Text(report.backup) + ", which could not be removed";
    // Images put in place before the failure that could not be undone. They are listed last,
    // whatever the kind of failure, so that nobody takes the folder for unchanged.
    if (said.placed && !said.placed->empty()) {
        text += "; these images could not be taken back and are in place:";
        for (std::size_t i = 0; i < said.placed->size(); ++i) text += (i ? ", " : " ") + Text((*said.placed)[i]);
    }
    return text;
}

std::string Describe_Left_Out(const Conversion_Result& result) {
    if (result.left_out == 0) return {};
    // The nouns end in a space because the span follows them directly: "1 data byte outside
    // [0x00001000, 0x00002000) was left out".
    return Counted(result.left_out, "data byte outside ", "data bytes outside ") +
           Range(result.span) + (result.left_out == 1 ? " was left out" : " were left out");
}

// invalid_lines counts all such lines, while first_invalid_lines may hold fewer numbers. If 5
// lines were invalid and 3 numbers were kept, the text lists those 3 and ends with an ellipsis.
std::string Describe_Invalid_Lines(const Line_Counts& report) {
    if (report.invalid_lines == 0) return {};
    std::string text = Grouped(report.invalid_lines) +
                       (report.invalid_lines == 1 ? " line was not a valid record and was left out: "
                                                  : " lines were not valid records and were left out: ");
    for (std::size_t i = 0; i < report.first_invalid_lines.size(); ++i)
        text += (i ? ", " : "") + std::to_string(report.first_invalid_lines[i]);
    if (report.invalid_lines > report.first_invalid_lines.size()) text += ", \u2026";
    return text;
}

// The meaning of the fault's fields depends on its kind: had counts characters for too_short, data
// records for record_count, and digits for byte_size and address_size.
std::string Describe_Record_Fault(const Record_Fault& fault) {
    switch (fault.kind) {
        case Record_Fault::Kind::none: return "not a valid record";
        case Record_Fault::Kind::indented_with_tab: return "a record indented with a tab";
        case Record_Fault::Kind::not_a_digit:
            return "not a valid record: " + Shown(fault.Character()) + " is not a hexadecimal digit";
        case Record_Fault::Kind::space_inside: return "not a valid record: a space inside the record";
        // With without_count the record stops before its own length can be read, so it is measured
        // against the shortest possible record. Otherwise needed comes from the length the record
        // states.
        case Record_Fault::Kind::too_short:
            return "not a valid record: it ends after " + std::to_string(fault.had) + " of the " +
                   std::to_string(fault.needed) +
                   (fault.without_count ? " characters the shortest record has" : " characters its length asks for");
        case Record_Fault::Kind::checksum:
            return "not a valid record: checksum " + Hex("%02llX", fault.stated) + ", the record's bytes give " +
                   Hex("%02llX", fault.computed);
        case Record_Fault::Kind::text_after_record:
            return "not a valid record: text after its checksum, from column " + std::to_string(fault.column);
        // The low bit of the type picks the size. In Intel HEX the even types 02 and 04 hold a
        // 2-byte address base, and the odd types 03 and 05 a 4-byte start address. The sentence is
        // right only for these four types.
        case Record_Fault::Kind::address_length:
            return "not a valid record: a type " + Hex("%02llX", fault.type) + " record holds " +
                   (fault.type & 1 ? "4" : "2") + " data bytes, not " + std::to_string(fault.count);
        case Record_Fault::Kind::unknown_type:
            return "not a valid record: S" + std::string(Text_Support::As_Chars(fault.Character())) +
                   " is no S-record type (S0\u2013S3, S5\u2013S9)";
        case Record_Fault::Kind::srec_length: {
            // Address bytes by type, S0 to S9. S4 is not a defined type and has 0; S5 and S6 hold
            // their record count in this place.
            static constexpr unsigned kAddressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
            // One byte more for the checksum: S1 needs 2 + 1 = 3 and S3 needs 4 + 1 = 5. The
            // remainder keeps the index inside the table for any type. Types up to 3 may carry
            // data, so theirs is a least length; the others have exactly this one.
            const unsigned least = kAddressBytes[fault.type % 10] + 1;
            return "not a valid record: an S" + std::to_string(fault.type) + " record holds " +
                   (fault.type <= 3 ? "at least " : "") + std::to_string(least) +
                   " bytes after its count (its address and checksum" + (fault.type <= 3 ? ", then data" : "") +
                   "), not " + std::to_string(fault.count);
        }
        // needed is the count the record states and had is the number that came before it: an S5
        // that states 3 after 2 data records is told with both figures.
        case Record_Fault::Kind::record_count:
            return "not a valid record: this S" + std::to_string(fault.type) + " record counts " +
                   Counted(fault.needed, "data record", "data records") + ", but " + Grouped(fault.had) +
                   " came before it";
        case Record_Fault::Kind::past_4_gib: return "not a valid record: its data run past 0xFFFFFFFF";
        case Record_Fault::Kind::byte_size:
            return "not a valid line: " + Counted(fault.had, "digit", "digits") + " from column " +
                   std::to_string(fault.column) + ", where a byte has 2";
        // had is 0 when nothing follows the @, which gets its own words instead of "an address of
        // 0 digits".
        case Record_Fault::Kind::address_size:
            return fault.had == 0 ? std::string("not a valid line: an @ line without an address")
                                  : "not a valid line: an address of " + std::to_string(fault.had) +
                                        " digits, more than 32 bits hold";
        case Record_Fault::Kind::data_before_address:
            return "not a valid line: data before the first @ line, which gives them their address";
        case Record_Fault::Kind::line_too_long:
            return "not a valid line: text past its first 1,024 bytes, from column " + std::to_string(fault.column);
    }
    return "not a valid record";
}


// The end is printed as it is, one past the last byte, and joined with a plain hyphen, the form in
// which the option itself takes a span.
std::string Describe_Excluded(Image_Span span, std::uint64_t bytes) {
    std::string text = "--exclude ";
    text.append(Hex("0x%08llX", span.start)).append("-").append(Hex("0x%08llX", span.end));
    text.append(" left out ").append(Counted(bytes, "data byte", "data bytes"));
    return text;
}

// Also empty when the image holds nothing, since an empty span has no last byte for end - 1 to
// show.
std::string Describe_Moved_Image(const Conversion_Result& result, bool extended) {
    if (!result.moved_by_stamps || result.span.Size() == 0) return {};
    const char* format = extended ? "0x%08llX" : "0x%04llX";
    return "the stamps moved the image: it now covers " + Hex(format, result.span.start) + "\u2013" +
           Hex(format, result.span.end - 1);
}

std::string Describe_Stamp(const Stamp_Placed& stamp) {
    std::string text = stamp.label + " ";
    if (stamp.value) {
        // The stamp's size sets the digits: 0x1F prints as 0x1F in one byte and as 0x001F in two.
        // Every other size gets eight digits, also the 3 bytes of a 24-bit CRC.
        text += Hex(stamp.size == 1 ? "0x%02llX" : stamp.size == 2 ? "0x%04llX" : "0x%08llX", *stamp.value);
    } else {
        text += "\"";
        // Control characters, DEL and the quote are written as \x and two digits, so the zero byte
        // that ends a str0 stamp shows as \x00 and a quote inside the text cannot be taken for its
        // end.
        for (const auto byte : stamp.bytes) text += byte >= 0x20 && byte != 0x7F && byte != '"' ? std::string(1, static_cast<char>(byte)) : Hex("\\x%02llX", byte);
        text += "\"";
    }
    return text + " at " + Hex("0x%08llX", stamp.address);
}

// Both parts are built first, and replaced only chooses their order and the words between them. It
// must match the rule the conversion applied, because nothing in decision is checked against it.
std::string Describe_Start_Decision(const Conversion_Result::Start_Decision& decision, bool replaced) {
    const std::string later = Text(decision.later) + "'s " + Hex("0x%08llX", decision.later_value);
    const std::string earlier = Text(decision.earlier) + "'s " + Hex("0x%08llX", decision.earlier_value);
    return "start address: " + (replaced ? later + " replaces " + earlier : earlier + " kept, not " + later);
}

// As for start addresses, replaced comes from the caller and tells which input's bytes stayed. The
// span must not be empty, as its last byte is printed.
std::string Describe_Overlap(const Conversion_Result::Overlap_Decision& decision, bool replaced, bool extended) {
    const char* format = extended ? "0x%08llX" : "0x%04llX";
    std::string text = Hex(format, decision.span.start);
    text.append("\u2013").append(Hex(format, decision.span.end - 1)).append(": ");
    if (replaced) text.append(Text(decision.later)).append(" replaces ").append(Text(decision.earlier));
    else text.append(Text(decision.earlier)).append(" kept, not ").append(Text(decision.later));
    return text;
}

// One row for each preset, under a header whose columns the row format below has to match.
std::string Crc_List() {
    static constexpr char kCheckText[] = "123456789";
    std::string text = "name                    width  poly        init        refin refout xorout      check\n";
    for (const auto& preset : Crc_Presets()) {
        const auto& p = preset.parameters;
        // Worked out here, not copied from the table: the list shows what a stamp would hold.
        const auto check = Crc::Of(p, std::span(reinterpret_cast<const std::uint8_t*>(kCheckText), sizeof kCheckText - 1));
        // Hexadecimal digits for the width, rounded up: 8 bits take 2, 15 and 16 bits take 4. Each
        // value is then followed by 8 - digits spaces to keep the columns straight, so no width
        // may exceed 32.
        const int digits = static_cast<int>((p.width + 3) / 4);
        char line[200];
        // The name is a view that need not end in a zero byte, so its length is passed along. %*s
        // with an empty string prints nothing but padding.
        std::snprintf(line, sizeof line, "%-23.*s %5u  0x%0*X%*s 0x%0*X%*s %-5s %-6s 0x%0*X%*s 0x%0*X%s\n",
                      static_cast<int>(preset.name.size()), preset.name.data(), p.width, digits, p.poly, 8 - digits, "",
                      digits, p.init, 8 - digits, "", p.refin ? "1" : "0", p.refout ? "1" : "0", digits, p.xorout,
                      8 - digits, "", digits, check, p.words_le ? "  (fed 32-bit little-endian words)" : "");
        text += line;
    }
    return text + "check: the CRC of the ASCII bytes \"123456789\"; a stamp stores it little-endian unless ,be\n";
}
