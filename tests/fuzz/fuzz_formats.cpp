// Arbitrary text as S-records and as TI-TXT. Each line read by the
// readers must agree with the rules read independently here: valid exactly
// when they say, with the same address and bytes; the clean S-record path
// takes exactly the clean data records and reads them the same. The whole
// text read as a file of either format must place exactly those lines'
// bytes, whatever it holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Fake_Progress.h"
#include "Temp_Folder.h"
#include "decode/Clean_Record.h"
#include "decode/Record_Loop.h"
#include "decode/Srec_Record.h"
#include "decode/Titxt_Line.h"
#include "os/File_Support.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "formats check failed: %s\n", what);
    std::abort();
}

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\x1A'; }

struct Read {
    unsigned type = 0;
    std::uint64_t address = 0;
    std::vector<std::uint8_t> data;
};

// An S-record by the rules: S, a type digit other than 4, two digits a
// byte to the count's end, nothing but blanks after, the address's bytes
// and a checksum within the count, no data after S5-S9's address, below 4 GiB.
std::optional<Read> Srec_Rules(std::string_view line) {
    static constexpr unsigned kAddress[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
    if (line.size() < 4 || line[0] != 'S' || line[1] < '0' || line[1] > '9' || kAddress[line[1] - '0'] == 0) return {};
    Read read;
    read.type = static_cast<unsigned>(line[1] - '0');
    std::vector<unsigned> bytes;
    for (std::size_t at = 2; at + 1 < line.size() && Digit(line[at]) >= 0 && Digit(line[at + 1]) >= 0; at += 2) {
        bytes.push_back(static_cast<unsigned>(Digit(line[at]) * 16 + Digit(line[at + 1])));
        if (bytes.size() == bytes.front() + 1u) break;
    }
    if (bytes.empty() || bytes.size() != bytes.front() + 1u) return {};
    for (std::size_t at = 2 + 2 * bytes.size(); at < line.size(); ++at)
        if (!Blank(line[at])) return {};
    const unsigned address_bytes = kAddress[read.type];
    if (bytes.front() < address_bytes + 1) return {};
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) sum += bytes[i];
    if (((sum + bytes.back()) & 0xFF) != 0xFF) return {};
    for (unsigned i = 1; i <= address_bytes; ++i) read.address = read.address << 8 | bytes[i];
    for (std::size_t i = 1 + address_bytes; i + 1 < bytes.size(); ++i) read.data.push_back(static_cast<std::uint8_t>(bytes[i]));
    if (read.type > 3 && !read.data.empty()) return {};
    if (read.address + read.data.size() > (std::uint64_t{1} << 32)) return {};
    return read;
}

// A TI-TXT line by the rules: @ and one to eight digits, q, or bytes of two digits between blanks.
std::optional<Read> Titxt_Rules(std::string_view line) {
    Read read;
    std::size_t end = line.size();
    while (end > 0 && Blank(line[end - 1])) --end;
    line = line.substr(0, end);
    if (!line.empty() && line[0] == '@') {
        if (line.size() < 2 || line.size() > 9) return {};
        for (const char c : line.substr(1)) {
            if (Digit(c) < 0) return {};
            read.address = read.address << 4 | static_cast<unsigned>(Digit(c));
        }
        read.type = 0;
        return read;
    }
    if (line == "q" || line == "Q") {
        read.type = 2;
        return read;
    }
    read.type = 1;
    for (std::size_t at = 0; at < line.size();) {
        if (Blank(line[at])) {
            ++at;
            continue;
        }
        if (at + 1 >= line.size() || Digit(line[at]) < 0 || Digit(line[at + 1]) < 0 ||
            (at + 2 < line.size() && !Blank(line[at + 2])))
            return {};
        read.data.push_back(static_cast<std::uint8_t>(Digit(line[at]) * 16 + Digit(line[at + 1])));
        at += 2;
    }
    return read;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string Trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// The bytes a whole read placed, by address.
class Placed final : public Record_Sink {
public:
    bool Data(std::uint64_t, std::uint32_t base, std::uint16_t address, std::span<const std::uint8_t> data,
              Conversion_Failure&) override {
        if (std::uint64_t{address} + data.size() > 0x10000) Fault("data handed on across a segment's end");
        for (std::size_t i = 0; i < data.size(); ++i) bytes[std::uint64_t{base} + address + i] = data[i];
        return true;
    }
    std::map<std::uint64_t, std::uint8_t> bytes;
};

void Check_Lines(const std::string& text) {
    const auto reader = Clean_Record::Srec_Decoder_For(Clean_Record::Best_Path());
    std::uint8_t buffer[Clean_Record::kBufferSize];
    std::uint8_t data[kTitxtDataSize];
    for (const auto& raw : Lines(text)) {
        if (raw.size() > 1000) continue;  // the line reader keeps 1,024 bytes; longer lines are its to cut
        const std::string line = Trimmed(raw);
        if (line.empty()) continue;
        const std::u8string_view view(reinterpret_cast<const char8_t*>(line.data()), line.size());
        const auto srec_rules = Srec_Rules(line);
        if (line[0] == 'S') {
            Srec_Record record;
            const bool valid = Srec_Read(view, data, record).kind == Record_Fault::Kind::none;
            if (valid != srec_rules.has_value()) Fault("S-record: the reader and the rules disagree on validity");
            if (valid && (record.type != srec_rules->type || record.address != srec_rules->address ||
                          std::vector<std::uint8_t>(record.data.begin(), record.data.end()) != srec_rules->data))
                Fault("S-record: the reader and the rules read other fields");
        }
        // The clean path on the raw line with its end, the read-ahead after it.
        std::string window = raw + "\n" + std::string(Clean_Record::kReadAhead, '\0');
        unsigned sum = 0;
        const std::size_t size = reader(std::u8string_view(reinterpret_cast<const char8_t*>(window.data()), window.size()),
                                        buffer, sum);
        const bool clean_data = size == raw.size() && (sum & 0xFF) == 0xFF && raw[1] >= '1' && raw[1] <= '3' &&
                                buffer[0] >= static_cast<unsigned>(raw[1] - '0') + 2;
        if (size != 0 && size != raw.size()) Fault("S-record: the clean path took another length");
        const bool plain = srec_rules && srec_rules->type >= 1 && srec_rules->type <= 3 && raw == line &&
                           raw.size() == 4 + 2 * (srec_rules->data.size() + srec_rules->type + 2);
        if (plain && size == 0) Fault("S-record: the clean path left a clean data record");
        if (plain && !clean_data) Fault("S-record: a clean data record fails the loop's checks");
        // What the loop takes from the clean path is the record the rules read.
        if (clean_data) {
            const unsigned address_bytes = static_cast<unsigned>(raw[1] - '0') + 1;
            std::uint64_t address = 0;
            for (unsigned i = 1; i <= address_bytes; ++i) address = address << 8 | buffer[i];
            const std::vector<std::uint8_t> bytes(buffer + 1 + address_bytes, buffer + buffer[0]);
            if (address + bytes.size() <= (std::uint64_t{1} << 32) &&
                (!srec_rules || srec_rules->address != address || srec_rules->data != bytes))
                Fault("S-record: the clean path reads another record");
        }

        Titxt_Line ti;
        const bool ti_valid = Titxt_Read(view, data, ti).kind == Record_Fault::Kind::none;
        const auto ti_rules = Titxt_Rules(line);
        if (ti_valid != ti_rules.has_value()) Fault("TI-TXT: the reader and the rules disagree on validity");
        if (ti_valid && (static_cast<unsigned>(ti.kind) != ti_rules->type ||
                         (ti.kind == Titxt_Line::Kind::address && ti.address != ti_rules->address) ||
                         std::vector<std::uint8_t>(ti.data.begin(), ti.data.end()) != ti_rules->data))
            Fault("TI-TXT: the reader and the rules read other fields");
    }
}

// The whole text in one format: the bytes of its valid data lines, up to its end, later ones over earlier.
std::map<std::uint64_t, std::uint8_t> Expected(const std::string& text, Input_Format format) {
    std::map<std::uint64_t, std::uint8_t> bytes;
    std::optional<std::uint64_t> next;
    for (const auto& raw : Lines(text)) {
        const std::string line = Trimmed(raw.substr(0, 1024));
        if (line.empty() || raw.size() > 1000) continue;
        if (format == Input_Format::srec) {
            const auto read = line[0] == 'S' ? Srec_Rules(line) : std::nullopt;
            if (!read) continue;
            if (read->type >= 7) break;
            if (read->type == 0 || read->type > 3) continue;
            for (std::size_t i = 0; i < read->data.size(); ++i) bytes[read->address + i] = read->data[i];
        } else {
            const auto read = Titxt_Rules(line);
            if (!read) continue;
            if (read->type == 2) break;
            if (read->type == 0) next = read->address;
            else if (next) {
                if (*next + read->data.size() > (std::uint64_t{1} << 32)) continue;
                for (std::size_t i = 0; i < read->data.size(); ++i) bytes[*next + i] = read->data[i];
                *next += read->data.size();
            }
        }
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    static Temp_Folder folder{true};
    static const std::u8string name = folder.Name(u8"input.txt");
    const std::string text(reinterpret_cast<const char*>(input), size);
    Check_Lines(text);
    // Long lines and S5/S6 counts are the readers' own business: whole reads only without them.
    for (const auto& line : Lines(text))
        if (line.size() > 1000 || (line.size() > 1 && line[0] == 'S' && (line[1] == '5' || line[1] == '6'))) return 0;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) return 0;
    Write_Bytes(name, text);
    for (const auto format : {Input_Format::srec, Input_Format::titxt}) {
        File_Support::File file = File_Support::Open(File_Support::Path_Of(name), "rb");
        if (!file) Fault("cannot open the input");
        const auto kind = File_Support::Kind_Of(file.get());
        Placed placed;
        Quiet_Progress quiet;
        Line_Counts counts;
        Read_Records(file.get(), kind, placed, quiet, quiet, counts, Invalid_Records::skip, format);
        if (placed.bytes != Expected(text, format)) Fault("a whole read placed other bytes than its valid lines hold");
    }
    return 0;
}
