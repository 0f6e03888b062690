// An independent reading of the record rules, for checking the conversion
// from outside: how lines end, how a record decodes, where its bytes go.
// Written from the rules, not from the core, and kept plain rather than fast.
#ifndef TARVOSS_TESTS_REFERENCE_MODEL_H
#define TARVOSS_TESTS_REFERENCE_MODEL_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Failure.h"

namespace Reference_Model {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kLargestImage = 0xFFFF + 255;

// CR, LF and CR LF end a line; the last line may lack an end. A UTF-8 byte
// order mark that opens the text is no part of its first line.
std::vector<std::string> Split_Lines(std::string_view text);

std::string Without_Spaces_Around(std::string_view text);

// The byte of the field at 1-based position k: two hexadecimal digits;
// nothing when the line ends before both or either is something else.
std::optional<unsigned> Field(const std::string& line, std::size_t k);

struct Model_Record {
    unsigned type = 0;
    unsigned address = 0;
    Bytes data;
};

// A record from a line already without its spaces around; nothing when
// invalid. After the checksum only spaces, tabs and 0x1A may follow; an
// address record (02 to 05) holds exactly its address's bytes.
std::optional<Model_Record> Decode(const std::string& trimmed);

// A line meant as a record: a colon is its first character after spaces and tabs.
bool Meant_As_Record(const std::string& line);

// The valid records of a text, each with its 1-based line, up to and with
// the first valid end-of-file record; whether there was any; and how many
// lines that reading takes. A line meant as a record that is none ends the
// reading there, unless such lines are skipped.
struct Numbered_Record {
    std::size_t line = 0;
    Model_Record record;
};
struct Records_Read {
    std::vector<Numbered_Record> records;
    std::size_t lines_read = 0;
    std::size_t bad_record_line = 0;  // where the reading stopped on one, or 0
};
Records_Read Valid_Records(std::string_view text, bool skip_invalid = false);

// The extended base after a record: a type 02 or 04 record of exactly two
// data bytes sets it (their value times 16 or times 65,536).
std::uint64_t Base_After(const Model_Record& record, std::uint64_t base);

struct Expected {
    Failure_Kind failure = Failure_Kind::none;
    std::uint64_t line = 0;
    std::uint32_t address = 0;
    std::uint32_t record_base = 0;  // for a segment mismatch
    std::uint32_t image_base = 0;
    std::string image;  // on failure: what was written before it
    bool out_of_order = false;  // a record with data landed below the image's end
    std::size_t lines_read = 0;  // up to the end-of-file record or the failing line
};

// The whole conversion of an input's text, with the library present.
// Extended addresses: a valid type 02 or 04 record of exactly two data
// bytes sets the base (their value times 16 or times 65,536); the first
// data record with bytes fixes the image's base, and data under another
// base fails. An input with bytes but no valid record fails.
Expected Model(std::string_view text, bool skip_invalid = false);

// The command line's extended reading: every data record at its base plus
// its own address, under any number of bases; a record with no bytes
// places nothing. Byte by byte, for clarity rather than speed.
struct Expected_Extended {
    Failure_Kind failure = Failure_Kind::none;
    std::uint64_t line = 0;
    std::uint64_t address = 0;
    std::map<std::uint64_t, std::uint8_t> bytes;  // every address a record wrote
    std::size_t lines_read = 0;

    // The image over [start, end), fill where no record wrote; by default
    // from the lowest byte written to after the highest.
    std::string Image(std::uint8_t fill = 0xFF, std::optional<std::uint64_t> start = std::nullopt,
                      std::optional<std::uint64_t> end = std::nullopt) const;
    // [start, end) as Image has it, without making it.
    std::pair<std::uint64_t, std::uint64_t> Stretch(std::optional<std::uint64_t> start,
                                                    std::optional<std::uint64_t> end) const;
    // Written addresses apart by 64 KiB or more begin a new region: [start, end).
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Regions() const;
};
Expected_Extended Model_Extended(std::string_view text, bool skip_invalid = false);

}  // namespace Reference_Model

#endif
