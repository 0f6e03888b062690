/*
 * Turns a finished comparison into output: Compare_Text returns lines of text, Compare_Json writes
 * one object to a stream. Both walk the listed stretches in the order given and take their totals
 * from the result's own counts, so the totals hold even when fewer stretches are listed than were
 * found. The small helpers serve the text form alone.
 */
#include "Compare_Report.h"

#include "Text_Format.h"

#include <nlohmann/json.hpp>

namespace {

// "of" is the full size of the stretch; when fewer bytes were kept, an ellipsis says so. The bytes
// 0A and FF with a size of 5 give "0A FF …".
std::string Bytes(const std::vector<std::uint8_t>& bytes, std::uint64_t of) {
    std::string text;
    for (const auto byte : bytes) text += Format(text.empty() ? "%02X" : " %02X", static_cast<unsigned>(byte));
    if (of > bytes.size()) text += " \u2026";
    return text;
}

// The span's end is exclusive but the one shown is the last address: 0x100 to 0x104 prints as
// 0x00000100–0x00000103 (4 bytes). A span needs at least one byte for this to read properly.
std::string Range(Image_Span span) {
    return Format("0x%08llX\u20130x%08llX (%llu byte%s)", Wide(span.start), Wide(span.end - 1), Wide(span.Size()),
                  span.Size() == 1 ? "" : "s");
}

std::string Plural(std::uint64_t count, const char* one, const char* many) {
    return Format("%llu %s", Wide(count), count == 1 ? one : many);
}

}  // namespace

std::string Compare_Text(const Comparison_Result& result, const std::string& first, const std::string& second) {
    std::string text;
    for (const auto& stretch : result.stretches) {
        switch (stretch.kind) {
            case Comparison_Result::Stretch::Kind::differ:
                text += "differ: " + Range(stretch.span) + ": " + first + " " + Bytes(stretch.first, stretch.span.Size()) +
                        ", " + second + " " + Bytes(stretch.second, stretch.span.Size()) + "\n";
                break;
            case Comparison_Result::Stretch::Kind::only_first: text += "only in " + first + ": " + Range(stretch.span) + "\n"; break;
            case Comparison_Result::Stretch::Kind::only_second: text += "only in " + second + ": " + Range(stretch.span) + "\n"; break;
        }
    }
    // With 25 stretches counted and 20 listed, the line below says "… and 5 more". The test also
    // keeps the unsigned subtraction from wrapping.
    const std::uint64_t all = result.differ_count + result.only_first_count + result.only_second_count;
    if (all > result.stretches.size())
        text += Format("\u2026 and %llu more (--max-diffs lists more)\n", Wide(all - result.stretches.size()));
    if (result.Equal()) return text + "the same: " + Plural(result.compared_bytes, "byte", "bytes") + " at the same addresses\n";
    std::string summary;
    // A kind without stretches adds nothing, so the separator stands only between parts, as in "2
    // stretches (5 bytes) differ; 1 stretch (1 byte) only in B".
    const auto part = [&summary](std::uint64_t count, std::uint64_t bytes, const std::string& what) {
        if (count == 0) return;
        if (!summary.empty()) summary += "; ";
        summary += Plural(count, "stretch", "stretches") + " (" + Plural(bytes, "byte", "bytes") + ") " + what;
    };
    part(result.differ_count, result.differ_bytes, "differ");
    part(result.only_first_count, result.only_first_bytes, "only in " + first);
    part(result.only_second_count, result.only_second_bytes, "only in " + second);
    return text + summary + "\n";
}

void Compare_Json(const Comparison_Result& result, const std::string& first, const std::string& second, std::FILE* out) {
    nlohmann::ordered_json report;
    report["equal"] = result.Equal();
    report["sides"] = {first, second};
    report["compared_bytes"] = result.compared_bytes;
    report["differ"] = {{"count", result.differ_count}, {"bytes", result.differ_bytes}};
    report["only_first"] = {{"count", result.only_first_count}, {"bytes", result.only_first_bytes}};
    report["only_second"] = {{"count", result.only_second_count}, {"bytes", result.only_second_bytes}};
    // ordered_json keeps its members in a vector, so adding a key to report while this reference
    // is in use could leave it dangling.
    auto& stretches = report["stretches"] = nlohmann::ordered_json::array();
    for (const auto& stretch : result.stretches) {
        const char* kind = stretch.kind == Comparison_Result::Stretch::Kind::differ       ? "differ"
                           : stretch.kind == Comparison_Result::Stretch::Kind::only_first ? "only_first"
                                                                                            : "only_second";
        // Here the end stays exclusive, unlike the last address shown in the text.
        nlohmann::ordered_json entry{{"kind", kind}, {"start", stretch.span.start}, {"end", stretch.span.end}};
        if (stretch.kind == Comparison_Result::Stretch::Kind::differ) {
            entry["first_bytes"] = stretch.first;
            entry["second_bytes"] = stretch.second;
        }
        stretches.push_back(entry);
    }
    // Names and texts from the command line need not be UTF-8: such bytes become U+FFFD, not an exception.
    const std::string text = report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), out);
}
