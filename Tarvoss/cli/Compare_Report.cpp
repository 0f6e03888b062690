/*
 * Prints how two sides differ while the stretches are still arriving, as lines of text or as one
 * JSON object. The JSON goes out in pieces, so the list is never held in memory: Begin writes the
 * head up to the open array, Stretch adds one entry, and Finish closes the array and adds the
 * totals. Stretch and Finish call Begin themselves, and begun_ keeps the head from appearing
 * twice. Finish comes last, once; Failed writes a complete object of its own and so takes the
 * place of that whole sequence.
 */
#include "Compare_Report.h"

#include "os/Console.h"
#include "Text_Format.h"

#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

// "of" is the stretch's full size, which may exceed the bytes kept. The bytes 0A and FF of a
// stretch of 5 give "0A FF" and an ellipsis.
std::string Bytes(const std::vector<std::uint8_t>& bytes, std::uint64_t of) {
    std::string text;
    for (const auto byte : bytes) text += Format(text.empty() ? "%02X" : " %02X", static_cast<unsigned>(byte));
    if (of > bytes.size()) text += " \u2026";
    return text;
}

std::string Range(Image_Span span) {
    // The span excludes its end, but the text shows the last address: 0x100 to 0x104 is printed as
    // 0x00000100–0x00000103, with a size of 4. The span must not be empty, or the second address
    // would fall below the first.
    return Format("0x%08llX\u20130x%08llX (", Wide(span.start), Wide(span.end - 1)) + Counted(span.Size(), "byte", "bytes") + ")";
}

std::string Plural(std::uint64_t count, const char* one, const char* many) {
    return Counted(count, one, many);
}

// The JSON text of an object, split where its empty "stretches" array stands.
std::pair<std::string, std::string> Around_Stretches(const nlohmann::ordered_json& report) {
    // Names from the command line need not be UTF-8: such bytes become U+FFFD, not an exception.
    const std::string text = report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Must match the dump's spacing exactly. A side's name cannot be mistaken for it, because
    // quotes inside a string are escaped.
    constexpr std::string_view kStretches = "\"stretches\": [";
    const std::size_t at = text.find(kStretches) + kStretches.size();
    return {text.substr(0, at), text.substr(at + 1)};  // past the empty array's "]"
}

nlohmann::ordered_json Stretch_Json(const Comparison_Result::Stretch& stretch) {
    using Kind = Comparison_Result::Stretch::Kind;
    const char* kind = stretch.kind == Kind::differ ? "differ" : stretch.kind == Kind::only_first ? "only_first" : "only_second";
    nlohmann::ordered_json entry{{"kind", kind}, {"start", stretch.span.start}, {"end", stretch.span.end}};
    // Where only one side has data there is nothing to set against it, so just a differing stretch
    // carries bytes.
    if (stretch.kind == Kind::differ) {
        entry["first_bytes"] = stretch.first;
        entry["second_bytes"] = stretch.second;
    }
    return entry;
}

}  // namespace

Compare_Report::Compare_Report(std::FILE* out, bool json, std::string first, std::string second)
    : out_(out), json_(json), first_(std::move(first)), second_(std::move(second)) {}

void Compare_Report::Begin() {
    if (begun_ || !json_) return;
    begun_ = true;
    nlohmann::ordered_json head;
    // The keys keep the order in which they are added, so "sides" has to come before "stretches"
    // to be part of the head.
    head["sides"] = {first_, second_};
    head["stretches"] = nlohmann::ordered_json::array();
    const std::string text = Around_Stretches(head).first;
    Console::Write(out_, text);
}

void Compare_Report::Stretch(const Comparison_Result::Stretch& stretch) {
    using Kind = Comparison_Result::Stretch::Kind;
    std::string text;
    if (json_) {
        Begin();
        // As the whole object's dump would indent it: four spaces in.
        const std::string entry = Stretch_Json(stretch).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        // The comma goes before an entry and not after it, because it is not known yet whether
        // another follows.
        text = listed_ == 0 ? "\n    " : ",\n    ";
        // Indents every line of the entry by four. Line breaks within strings are escaped in the
        // dump, so only those of the layout are met here.
        for (const char c : entry) text += c == '\n' ? std::string("\n    ") : std::string(1, c);
    } else if (stretch.kind == Kind::differ) {
        text = "differ: " + Range(stretch.span) + ": " + first_ + " " + Bytes(stretch.first, stretch.span.Size()) + ", " +
               second_ + " " + Bytes(stretch.second, stretch.span.Size()) + "\n";
    } else {
        text = "only in " + (stretch.kind == Kind::only_first ? first_ : second_) + ": " + Range(stretch.span) + "\n";
    }
    // Counted in both modes: it places the commas and the closing bracket in JSON, and tells the
    // text summary how many stretches were left out.
    ++listed_;
    Console::Write(out_, text);
}

void Compare_Report::Finish(const Comparison_Result& result) {
    std::string text;
    if (json_) {
        // Writes the head if no stretch did, so two equal sides still give a complete object.
        Begin();
        nlohmann::ordered_json report;
        report["sides"] = {first_, second_};
        report["stretches"] = nlohmann::ordered_json::array();
        report["equal"] = result.Equal();
        report["compared_bytes"] = result.compared_bytes;
        report["differ"] = {{"count", result.differ_count}, {"bytes", result.differ_bytes}};
        report["only_first"] = {{"count", result.only_first_count}, {"bytes", result.only_first_bytes}};
        report["only_second"] = {{"count", result.only_second_count}, {"bytes", result.only_second_bytes}};
        // The object is built again in full, but only the part after the array is used. With no
        // entries the bracket closes at once, as "[]"; otherwise it gets a line of its own.
        text = (listed_ == 0 ? "]" : "\n  ]") + Around_Stretches(report).second;
        Console::Write(out_, text);
        return;
    }
    // With 25 stretches found and 20 listed, this line reports 5 more. The test also keeps the
    // unsigned subtraction from wrapping.
    if (result.Stretches() > listed_)
        text += "\u2026 and " + Grouped(result.Stretches() - listed_) + " more (--max-diffs lists more)\n";
    if (result.Equal()) {
        text += "the same: " + Plural(result.compared_bytes, "byte", "bytes") + " at the same addresses\n";
    } else {
        std::string summary;
        const auto part = [&summary](std::uint64_t count, std::uint64_t bytes, const std::string& what) {
            // Kinds that did not occur are left out, and a semicolon joins the others, as in "2
            // stretches (5 bytes) differ; 1 stretch (16 bytes) only in" and the side's name.
            if (count == 0) return;
            if (!summary.empty()) summary += "; ";
            summary += Plural(count, "stretch", "stretches") + " (" + Plural(bytes, "byte", "bytes") + ") " + what;
        };
        part(result.differ_count, result.differ_bytes, "differ");
        part(result.only_first_count, result.only_first_bytes, "only in " + first_);
        part(result.only_second_count, result.only_second_bytes, "only in " + second_);
        text += summary + "\n";
    }
    Console::Write(out_, text);
}

void Compare_Report::Failed(const std::string& reason) {
    // In text mode nothing is written here, so the reason has to reach the user by another way.
    if (!json_) return;
    nlohmann::ordered_json report;
    report["sides"] = {first_, second_};
    report["error"] = reason;
    const std::string text = report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    Console::Write(out_, text);
}
