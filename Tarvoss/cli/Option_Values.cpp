/*
 * Reads numbers, sizes, ranges and stamps from the text of command line options. The Option_Values
 * functions give nullopt for text they cannot use whole, without a reason. Read_Stamp splits
 * ADDR=KIND and hands KIND to Read_Kind, which picks the reader for a text, CRC, length, time or
 * plain number. These fill one Stamp step by step and share one error string, which Read_Stamp
 * completes with the option and its value. After a failure the Stamp may be half filled.
 */
#include "Option_Values.h"

#include <charconv>
#include <limits>
#include <string_view>
#include <vector>

namespace Option_Values {

// Decimal unless 0x stands in front; a leading 0 does not mean octal, so "010" is 10. most itself
// is still accepted.
std::optional<std::uint64_t> Number(std::string_view text, std::uint64_t most) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    // from_chars takes neither a sign nor spaces: "-1", "+1" and " 1" stop at once.
    std::uint64_t value = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // All the text must be used up: "12abc" stops at the a and is refused, and so is a bare "0x".
    // A number beyond 64 bits comes back from from_chars as an error.
    if (text.empty() || error != std::errc{} || rest != text.data() + text.size() || value > most) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> Size(std::string_view text) {
    std::uint64_t unit = 1;
    if (!text.empty()) {
        // K, M and G are not hexadecimal digits, so a suffix cannot be mistaken for part of the
        // number: "0x10K" is 16 * 1,024 = 16,384.
        switch (text.back()) {
            case 'K': case 'k': unit = std::uint64_t{1} << 10; break;
            case 'M': case 'm': unit = std::uint64_t{1} << 20; break;
            case 'G': case 'g': unit = std::uint64_t{1} << 30; break;
            default: break;
        }
    }
    if (unit != 1) text.remove_suffix(1);
    // Dividing the limit by the unit keeps the product below within 64 bits. A lone "K" leaves an
    // empty text, which Number refuses.
    const auto value = Number(text, std::numeric_limits<std::uint64_t>::max() / unit);
    if (!value) return std::nullopt;
    return *value * unit;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> Range(std::string_view text, std::uint64_t most) {
    // The search starts at 1, so a leading minus is not taken for the separator; it stays in the
    // first number, and Number refuses it.
    const auto dash = text.find('-', 1);
    if (dash == std::string_view::npos) return std::nullopt;
    const auto from = Number(text.substr(0, dash), most);
    const auto to = Number(text.substr(dash + 1), most);
    // The second number is one past the end, so "5-5" would be empty and is refused.
    if (!from || !to || *to <= *from) return std::nullopt;
    return std::pair{*from, *to};
}

}  // namespace Option_Values

namespace {

// One past the last 32-bit address. A range may end on it, so 0-0x100000000 covers all 4 GiB, but
// a stamp's address must lie below it.
constexpr std::uint64_t kHighestEnd = std::uint64_t{1} << 32;

// Empty parts are kept: "a,,b" gives three and "" gives one. The parts are views into text, which
// must outlive them.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const auto at = text.find(by, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// "@A-B" at the end: the range a CRC or a length covers.
bool Take_Range(std::string_view& kind, Stamp& stamp, std::string& error) {
    // The range is cut off kind here, so Read_Kind compares the bare name afterwards.
    const auto at = kind.rfind('@');
    if (at == std::string_view::npos) return true;
    const auto range = Option_Values::Range(kind.substr(at + 1), kHighestEnd);
    if (!range) {
        error = "not a range A-B with B above A after @: " + std::string(kind.substr(at + 1));
        return false;
    }
    stamp.range = Image_Span{range->first, range->second};
    kind = kind.substr(0, at);
    return true;
}

// poly=0x1021,init=0xFFFF,refin=0,refout=0,xorout=0,width=16: poly and width needed.
bool Read_Crc_Parameters(const std::vector<std::string_view>& parts, Crc_Parameters& crc, std::string& error) {
    bool poly = false, width = false;
    for (const auto part : parts) {
        const auto equals = part.find('=');
        const auto key = part.substr(0, equals);
        const auto parsed = equals == std::string_view::npos ? std::nullopt : Option_Values::Number(part.substr(equals + 1), 0xFFFFFFFF);
        // A missing or bad number becomes the largest 64-bit value, which fails the flag and width
        // tests. poly, init and xorout have no such limit and test number as well.
        const std::uint64_t value = parsed.value_or(~std::uint64_t{0});
        const bool number = parsed.has_value(), flag = value <= 1;
        if (key == "poly" && number) crc.poly = static_cast<std::uint32_t>(value), poly = true;
        else if (key == "init" && number) crc.init = static_cast<std::uint32_t>(value);
        else if (key == "xorout" && number) crc.xorout = static_cast<std::uint32_t>(value);
        else if (key == "refin" && flag) crc.refin = value == 1;
        else if (key == "refout" && flag) crc.refout = value == 1;
        else if (key == "width" && value >= 1 && value <= 32) crc.width = static_cast<unsigned>(value), width = true;
        else {
            error = "not a CRC parameter (poly, init, xorout, width 1-32, refin and refout 0 or 1): " + std::string(part);
            return false;
        }
    }
    // error must be empty on entry, as it also serves as the result; Read_Stamp passes a fresh
    // string.
    if (!poly || !width) error = "a CRC by its parameters needs poly= and width=";
    return error.empty();
}

// crc:NAME or crc:poly=...,width=..., then ,be or ,le.
bool Read_Crc(std::string_view crc, Stamp& stamp, std::string& error) {
    std::vector<std::string_view> parts = Split(crc, ',');
    // The byte order is taken out first, so that what remains is either one name or a list of
    // parameters.
    std::erase_if(parts, [&stamp](std::string_view part) {
        if (part != "be" && part != "le") return false;
        stamp.big_endian = part == "be";
        return true;
    });
    stamp.kind = Stamp::Kind::crc;
    // "crc:be" leaves no part at all and goes to the parameter reader, which asks for poly and
    // width.
    if (parts.size() == 1 && parts[0].find('=') == std::string_view::npos) {
        const Crc_Preset* preset = Find_Crc_Preset(parts[0]);
        if (!preset) {
            error = "no CRC named " + std::string(parts[0]) + " (--list-crc lists them)";
            return false;
        }
        stamp.crc = preset->parameters;
        stamp.label = std::string(preset->name);
    } else {
        if (!Read_Crc_Parameters(parts, stamp.crc, error)) return false;
        stamp.label = "CRC-" + std::to_string(stamp.crc.width);
    }
    // Rounded up to whole bytes: 12 and 16 bits take 2, 24 bits take 3.
    stamp.size = (stamp.crc.width + 7) / 8;
    return true;
}

// u32le:V, u16be:V, u8:V and the like.
bool Read_Number(std::string_view kind, std::string_view value, Stamp& stamp, std::string& error) {
    static constexpr struct {
        std::string_view name;
        unsigned size;
        bool big_endian;
    } kNumbers[] = {{"u8", 1, false}, {"u16le", 2, false}, {"u16be", 2, true}, {"u32le", 4, false}, {"u32be", 4, true}};
    for (const auto& number : kNumbers) {
        if (kind != number.name) continue;
        // For 2 bytes this is (1 << 16) - 1 = 65,535.
        const std::uint64_t most = number.size == 4 ? 0xFFFFFFFF : (std::uint64_t{1} << (8 * number.size)) - 1;
        const auto parsed = Option_Values::Number(value, most);
        if (!parsed) {
            error = std::string(kind) + ": not a number that fits in " + std::to_string(number.size) + " bytes: " + std::string(value);
            return false;
        }
        stamp.kind = Stamp::Kind::value;
        stamp.size = number.size;
        stamp.big_endian = number.big_endian;
        stamp.value = *parsed;
        stamp.label = std::string(kind);
        return true;
    }
    error = "not a stamp (crc:NAME, len32le, u32le:V, str:TEXT, time32le, ...): " + std::string(kind);
    return false;
}

bool Read_Kind(std::string_view kind, const std::optional<std::string>& build_time, Stamp& stamp, std::string& error) {
    // Texts are read before Take_Range looks for an @, so "str:a@b" stamps those three characters.
    if (kind.starts_with("str:") || kind.starts_with("str0:")) {
        const bool terminated = kind.starts_with("str0:");
        const auto text = kind.substr(terminated ? 5 : 4);
        stamp.kind = Stamp::Kind::text;
        stamp.bytes.assign(text.begin(), text.end());
        if (terminated) stamp.bytes.push_back(0);
        stamp.label = terminated ? "str0" : "str";
        // str0 has at least its closing zero, so only str can be empty here.
        if (stamp.bytes.empty()) error = "str: an empty text stamps nothing";
        return error.empty();
    }
    if (!Take_Range(kind, stamp, error)) return false;
    if (kind.starts_with("crc:")) return Read_Crc(kind.substr(4), stamp, error);
    if (kind == "len32le" || kind == "len32be") {
        stamp.kind = Stamp::Kind::length;
        stamp.big_endian = kind == "len32be";
        stamp.label = std::string(kind);
        return true;
    }
    // Take_Range has already removed the range from kind; without this test "u8:5@0-16" would pass
    // as "u8:5" and lose it silently.
    if (stamp.range) {
        error = "only a CRC or a length covers a range: " + std::string(kind);
        return false;
    }
    if (kind == "time32le" || kind == "time32be") {
        // The build's time, never the clock's: the same sources make the same image.
        // Decimal, as date +%s prints it and every other tool reads it.
        const bool decimal = build_time && !build_time->empty() &&
                             build_time->find_first_not_of("0123456789") == std::string::npos;
        // Number alone would also take a 0x prefix, hence the digit test; it still enforces the
        // 32-bit limit.
        const auto time = decimal ? Option_Values::Number(*build_time, 0xFFFFFFFF) : std::nullopt;
        if (!time) {
            error = build_time ? "SOURCE_DATE_EPOCH is not a decimal Unix time that fits in 32 bits: " + *build_time
                               : std::string(kind) + " needs SOURCE_DATE_EPOCH (the build's Unix time) set";
            return false;
        }
        stamp.kind = Stamp::Kind::value;
        stamp.big_endian = kind == "time32be";
        stamp.value = *time;
        stamp.label = std::string(kind);
        return true;
    }
    const auto colon = kind.find(':');
    // A known name without a value, such as "u8", is told as a bad number, an unknown one as no
    // stamp.
    if (colon == std::string_view::npos) return Read_Number(kind, {}, stamp, error);
    return Read_Number(kind.substr(0, colon), kind.substr(colon + 1), stamp, error);
}

}  // namespace

bool Read_Stamp(const std::string& value, const std::optional<std::string>& build_time, Stamp& stamp, std::string& error) {
    stamp.given = value;
    // Only the first = separates the address, so those in "crc:poly=..." stay with the kind.
    const auto equals = value.find('=');
    const auto address = equals == std::string::npos ? std::nullopt : Option_Values::Number(value.substr(0, equals), kHighestEnd - 1);
    std::string reason;
    if (!address) {
        reason = "not ADDR=KIND (an address from 0 to 0xFFFFFFFF, then what to stamp)";
    } else {
        stamp.address = *address;
        // The span is asked for only once Read_Kind has succeeded and filled in the stamp. Four
        // bytes at 0xFFFFFFFC end exactly at the limit and pass; one address higher they are
        // refused.
        if (Read_Kind(std::string_view(value).substr(equals + 1), build_time, stamp, reason) && stamp.Span().end > kHighestEnd)
            reason = "it would end past 4 GiB";
    }
    if (reason.empty()) return true;
    error = "--stamp: " + reason + ": " + value;
    return false;
}
