/*
 * Reads Intel HEX text the slow, plain way and works out the image or the failure a conversion
 * should give. Text is split into lines, each is trimmed and decoded, and Valid_Records gathers
 * the numbered records that both models replay. Model fills one flat array under a single base,
 * while Model_Extended keeps an ordered map by full address, which Stretch, Image and Regions read
 * afterwards. In both, a failure among the replayed records outranks the bad line that stopped the
 * reading, since it comes earlier in the text.
 */
#include "Reference_Model.h"

#include <algorithm>

namespace Reference_Model {

std::vector<std::string> Split_Lines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // Stepping over the LF makes CR LF one end; otherwise each pair would add an empty line
        // and shift the later line numbers.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Strips spaces but not tabs, so a line with a tab before its colon passes Meant_As_Record and yet
// fails Decode.
std::string Without_Spaces_Around(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

namespace {

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<unsigned> Field(const std::string& line, std::size_t k) {
    if (k + 1 > line.size()) return std::nullopt;
    const int high = Digit(line[k - 1]);
    const int low = Digit(line[k]);
    if (high < 0 || low < 0) return std::nullopt;
    return static_cast<unsigned>(high * 16 + low);
}

// For ":020000040000FA" the count is 2, the address 0 and the type 4; the data fills positions 10
// to 13, and the checksum sits at 10 + 2 * 2 = 14. The sum 2 + 4 = 6 plus 0xFA (250) is 256, so
// the record holds.
std::optional<Model_Record> Decode(const std::string& trimmed) {
    if (trimmed.empty() || trimmed.front() != ':') return std::nullopt;
    const auto count = Field(trimmed, 2);
    const auto high = Field(trimmed, 4);
    const auto low = Field(trimmed, 6);
    const auto type = Field(trimmed, 8);
    if (!count || !high || !low || !type) return std::nullopt;
    Model_Record record{*type, *high * 256 + *low, {}};
    unsigned sum = *count + *high + *low + *type;
    for (unsigned i = 0; i < *count; ++i) {
        const auto byte = Field(trimmed, 10 + 2 * i);
        if (!byte) return std::nullopt;
        record.data.push_back(static_cast<std::uint8_t>(*byte));
        sum += *byte;
    }
    const auto checksum = Field(trimmed, 10 + 2 * *count);
    if (!checksum || (sum + *checksum) % 256 != 0) return std::nullopt;
    for (std::size_t i = 11 + 2 * *count; i < trimmed.size(); ++i)
        if (trimmed[i] != ' ' && trimmed[i] != '\t' && trimmed[i] != '\x1A') return std::nullopt;
    // Zero stands for a type with no length rule here, so an end-of-file record may carry data.
    const std::size_t address_bytes = record.type == 2 || record.type == 4 ? 2 : record.type == 3 || record.type == 5 ? 4 : 0;
    if (address_bytes != 0 && record.data.size() != address_bytes) return std::nullopt;
    return record;
}


bool Meant_As_Record(const std::string& line) {
    const auto first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == ':';
}

Records_Read Valid_Records(std::string_view text, bool skip_invalid) {
    Records_Read read;
    const auto lines = Split_Lines(text);
    read.lines_read = lines.size();
    for (std::size_t n = 0; n < lines.size(); ++n) {
        auto record = Decode(Without_Spaces_Around(lines[n]));
        if (!record && Meant_As_Record(lines[n]) && !skip_invalid) {
            read.bad_record_line = n + 1;
            read.lines_read = n + 1;
            break;
        }
        if (!record) continue;
        // The end-of-file record is stored too, so a text holding just that one does not count as
        // having no records.
        read.records.push_back({n + 1, std::move(*record)});
        if (read.records.back().record.type == 1) {
            read.lines_read = n + 1;
            break;
        }
    }
    return read;
}

// Type 02 with bytes 10 00 gives 0x1000 * 16 = 0x10000; type 04 with 08 00 gives 0x0800 * 65,536 =
// 0x08000000.
std::uint64_t Base_After(const Model_Record& record, std::uint64_t base) {
    const auto& d = record.data;
    if (d.size() != 2) return base;
    if (record.type == 2) return (d[0] * 256u + d[1]) * 16u;
    if (record.type == 4) return (d[0] * 256u + d[1]) * 65536u;
    return base;
}

Expected Model(std::string_view text, bool skip_invalid) {
    Expected expected;
    // Large enough for 255 bytes at address 0xFFFF, so a record that runs past 64 KiB goes on
    // upwards instead of wrapping to 0.
    std::vector<std::uint8_t> image(kLargestImage, 0xFF);
    std::vector<bool> written(kLargestImage, false);
    std::size_t end = 0;
    std::uint64_t base = 0;
    std::optional<std::uint64_t> image_base;
    const auto read = Valid_Records(text, skip_invalid);
    expected.lines_read = read.lines_read;
    for (const auto& [line, record_read] : read.records) {
        const auto* record = &record_read;
        if (record->type == 1) break;
        if (record->type != 0) {
            base = Base_After(*record, base);
            continue;
        }
        if (!record->data.empty()) {
            if (!image_base) image_base = base;
            if (*image_base != base) {
                expected.failure = Failure_Kind::segment_mismatch;
                expected.line = line;
                expected.address = static_cast<std::uint32_t>(base + record->address);
                expected.record_base = static_cast<std::uint32_t>(base);
                expected.image_base = static_cast<std::uint32_t>(*image_base);
                expected.lines_read = line;
                break;
            }
        }
        // The base is left out: all data shares one, so the image is indexed by the record's own
        // address.
        const std::size_t a = record->address;
        if (a < end && !record->data.empty()) expected.out_of_order = true;
        std::optional<std::size_t> conflict;
        // Checked in full before anything is written, so a failing record leaves none of its bytes
        // in the image. The written flags tell data from fill: after 16-byte records at 0x00 and
        // 0x20, a third at 0x10 lands in the gap and clashes with nothing. Equal bytes again are
        // no conflict.
        for (std::size_t i = 0; i < record->data.size() && !conflict; ++i)
            if (a + i < end && written[a + i] && image[a + i] != record->data[i]) conflict = a + i;
        if (conflict) {
            expected.failure = Failure_Kind::conflicting_data;
            expected.line = line;
            expected.address = static_cast<std::uint32_t>(*conflict);
            expected.lines_read = line;
            break;
        }
        for (std::size_t i = 0; i < record->data.size(); ++i) {
            image[a + i] = record->data[i];
            written[a + i] = true;
        }
        // Even a record without bytes raises the end to its address, and the gap below shows as
        // 0xFF.
        end = std::max(end, a + record->data.size());
    }
    if (expected.failure == Failure_Kind::none && read.bad_record_line != 0) {
        expected.failure = Failure_Kind::invalid_record;
        expected.line = read.bad_record_line;
    }
    if (expected.failure == Failure_Kind::none && text.empty()) expected.failure = Failure_Kind::empty_input;
    if (expected.failure == Failure_Kind::none && read.records.empty())
        expected.failure = Failure_Kind::no_records;
    expected.image.assign(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(end));
    return expected;
}

Expected_Extended Model_Extended(std::string_view text, bool skip_invalid) {
    Expected_Extended expected;
    std::uint64_t base = 0;
    const auto read = Valid_Records(text, skip_invalid);
    expected.lines_read = read.lines_read;
    for (const auto& [line, record] : read.records) {
        if (record.type == 1) break;
        base = Base_After(record, base);
        if (record.type != 0) continue;
        const auto& d = record.data;
        // Kept in 64 bits: base 0xFFFF0000 plus address 0xFFFF and a second data byte passes
        // 0xFFFFFFFF and must not wrap to 0.
        const std::uint64_t a = base + record.address;
        for (std::size_t i = 0; i < d.size(); ++i) {
            const auto earlier = expected.bytes.find(a + i);
            if (earlier != expected.bytes.end() && earlier->second != d[i]) {
                expected.failure = Failure_Kind::conflicting_data;
                expected.line = line;
                expected.address = a + i;
                expected.lines_read = line;
                return expected;
            }
        }
        for (std::size_t i = 0; i < d.size(); ++i) expected.bytes[a + i] = d[i];
    }
    if (read.bad_record_line != 0) {
        expected.failure = Failure_Kind::invalid_record;
        expected.line = read.bad_record_line;
    } else if (text.empty()) {
        expected.failure = Failure_Kind::empty_input;
    } else if (read.records.empty()) {
        expected.failure = Failure_Kind::no_records;
    }
    return expected;
}

std::pair<std::uint64_t, std::uint64_t> Expected_Extended::Stretch(std::optional<std::uint64_t> start,
                                                                   std::optional<std::uint64_t> end) const {
    const std::uint64_t lowest = bytes.empty() ? 0 : bytes.begin()->first;
    const std::uint64_t highest = bytes.empty() ? 0 : bytes.rbegin()->first + 1;
    std::uint64_t from = start.value_or(lowest), to = end.value_or(highest);
    // Only a bound left open gives way. With bytes ending at 0x100 and a start of 0x200, the end
    // moves up to 0x200 and the stretch is empty. Two given bounds come back as they are, so Image
    // needs a start no higher than the end.
    if (!start) from = std::min(from, to);
    if (!end) to = std::max(to, from);
    return {from, to};
}

std::string Expected_Extended::Image(std::uint8_t fill, std::optional<std::uint64_t> start,
                                     std::optional<std::uint64_t> end) const {
    const auto [from, to] = Stretch(start, end);
    // The whole stretch is allocated, gaps included, so the size follows the distance between
    // addresses, not the number of bytes written.
    std::string image(static_cast<std::size_t>(to - from), static_cast<char>(fill));
    for (auto at = bytes.lower_bound(from); at != bytes.end() && at->first < to; ++at)
        image[static_cast<std::size_t>(at->first - from)] = static_cast<char>(at->second);
    return image;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> Expected_Extended::Regions() const {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> regions;
    for (const auto& [at, byte] : bytes) {
        // The map's ascending order keeps the difference from going below zero. A region of 16
        // bytes from 0 ends at 0x10: a byte at 0x1000F is 0xFFFF past that and joins it, while one
        // at 0x10010 is 0x10000 past and opens the next.
        if (regions.empty() || at - regions.back().second >= 0x10000) regions.push_back({at, at});
        regions.back().second = at + 1;
    }
    return regions;
}

}  // namespace Reference_Model
