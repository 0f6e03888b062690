// One line into the record decoder. Whatever it says must agree with the
// record rules read independently; a true result must satisfy the checksum
// rule and hand back exactly the byte count's data bytes. The same line with
// Plemondra missing must be rejected, as needing the library exactly when
// its count and address decode. Every path of the clean-record decoder
// takes exactly the clean lines and reads them as the field-by-field reader does.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/API_Support.h"
#include "decode/Clean_Record.h"
#include "decode/HEX_Support.h"
#include "Reference_Model.h"
#include "text/Text_Support.h"

namespace {

// Aborting keeps the input as a crash artifact.
[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "record decode check failed: %s\n", what);
    std::abort();
}

bool Is_Digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// What a field that does not decode leaves in its byte: the first digit
// times 16 when only the second is wrong, else 0.
unsigned Partial(const std::string& line, std::size_t k) {
    if (k - 1 >= line.size()) return 0;
    const auto field = Reference_Model::Without_Spaces_Around(std::string_view(line).substr(k - 1, 2));
    if (field.empty() || !Is_Digit(field.front())) return 0;
    // The first digit, doubled into a field of its own, read as its high nibble.
    return *Reference_Model::Field(std::string(2, field.front()), 1) & 0xF0u;
}

// A rejected line leaves the out-parameters as far as its fields decoded:
// bytData resized to the count, zero beyond the first field that failed.
void Check_Rejected(const std::string& line, const std::vector<std::uint8_t>& bytData, std::int16_t intRecType,
                    std::int32_t lngAddress) {
    using Reference_Model::Field;
    const auto count = line.empty() || line.front() != ':' ? std::nullopt : Field(line, 2);
    if (!count) {
        if (bytData != std::vector<std::uint8_t>(3, 0xA5) || intRecType != -1 || lngAddress != 0)
            Fault("a line without a record's start or count changed the out-parameters");
        return;
    }
    if (bytData.size() != *count) Fault("a rejected record's bytData does not hold its count");
    const auto high = Field(line, 4);
    const auto low = Field(line, 6);
    const auto type = high && low ? Field(line, 8) : std::nullopt;
    const auto address = high && low ? *high * 256 + *low : 0u;
    if (static_cast<unsigned>(lngAddress) != address) Fault("a rejected record's address is not as far as it decoded");
    if (intRecType != (type ? static_cast<int>(*type) : -1)) Fault("a rejected record's type is not as far as it decoded");
    bool failed = !type;
    for (unsigned i = 0; i < *count; ++i) {
        unsigned expected = 0;
        if (!failed) {
            const auto byte = Field(line, 10 + 2 * i);
            failed = !byte;
            expected = byte ? *byte : Partial(line, 10 + 2 * i);
        }
        if (bytData[i] != expected) Fault("a rejected record's data is not as far as it decoded");
    }
}

// The verdict without the library: the address is placed through it as
// soon as the count and the address have decoded.
void Check_Without_Library(const std::string& text) {
    using Reference_Model::Field;
    API_Support::Testing::Use_Library(u8"Plemondra-absent-for-fuzzing");
    std::u8string strLine(text.begin(), text.end());
    std::vector<std::uint8_t> bytData;
    std::int16_t intRecType = -1;
    std::int32_t lngAddress = 0;
    const auto verdict = Hex_Record_Read(strLine, bytData, intRecType, lngAddress);
    strLine.assign(text.begin(), text.end());
    const bool valid = Hex_Record_Decode(strLine, bytData, intRecType, lngAddress);
    API_Support::Testing::Use_Library(API_Support::Testing::Default_Library());

    const auto line = Reference_Model::Without_Spaces_Around(text);
    const bool reaches_library =
        !line.empty() && line.front() == ':' && Field(line, 2) && Field(line, 4) && Field(line, 6);
    if (valid) Fault("a line was accepted without the library");
    if (verdict == Record_Verdict::valid) Fault("a verdict of valid without the library");
    if ((verdict == Record_Verdict::library_unavailable) != reaches_library)
        Fault(reaches_library ? "a line that needs the library was called invalid"
                              : "a line rejected before its address was blamed on the library");
}

// Clean, by its own reading: ':' and digits only up to a CR or LF that
// lies where the byte count says.
bool Is_Clean(const std::string& text) {
    if (text.size() < 12 || text[0] != ':' || !Is_Digit(text[1]) || !Is_Digit(text[2])) return false;
    const std::size_t size = 11 + 2 * *Reference_Model::Field(text.substr(1, 2), 1);
    if (size >= text.size() || (text[size] != '\r' && text[size] != '\n')) return false;
    for (std::size_t i = 1; i < size; ++i)
        if (!Is_Digit(text[i])) return false;
    return true;
}

void Check_Clean_Paths(const std::string& text) {
    // The input as a read buffer holds it: bytes to read ahead after it.
    std::vector<char8_t> window(text.begin(), text.end());
    window.resize(text.size() + Clean_Record::kReadAhead, u8'7');
    const std::u8string_view view(window.data(), text.size());
    const bool clean = Is_Clean(text);
    for (const auto path : {Clean_Record::Path::portable, Clean_Record::Path::vector, Clean_Record::Path::wide}) {
        std::array<std::uint8_t, Clean_Record::kBufferSize> buffer{};
        Clean_Record::Fields fields;
        const std::size_t size = Clean_Record::Decode(view, buffer.data(), fields, path);
        if ((size != 0) != clean) Fault(clean ? "a clean record was left to the line reader" : "a line taken as clean is not");
        if (size == 0) continue;
        std::vector<std::uint8_t> bytData;
        std::int16_t intRecType = -1, type = -1;
        std::int32_t lngAddress = 0, address = 0;
        const auto expected = Hex_Record_Read(view.substr(0, size), bytData, intRecType, lngAddress);
        if (Hex_Record_Verdict(fields, type, address) != expected) Fault("a clean record's verdict differs");
        if (type != intRecType || address != lngAddress) Fault("a clean record's type or address differs");
        if (std::vector<std::uint8_t>(fields.data, fields.data + fields.count) != bytData)
            Fault("a clean record's data differ");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> bytData(3, 0xA5);  // whatever the caller held is discarded
    std::int16_t intRecType = -1;
    std::int32_t lngAddress = 0;

    const auto verdict = Hex_Record_Read(Text_Support::As_Utf8(text), bytData, intRecType, lngAddress);
    if (verdict == Record_Verdict::library_unavailable) Fault("Plemondra could not be bound");
    const bool valid = verdict == Record_Verdict::valid;
    std::u8string strLine(text.begin(), text.end());
    {
        std::vector<std::uint8_t> other;
        std::int16_t type = 0;
        std::int32_t address = 0;
        if (Hex_Record_Decode(strLine, other, type, address) != valid) Fault("Hex_Record_Decode differs from the verdict");
    }

    const auto trimmed = Reference_Model::Without_Spaces_Around(text);
    if (std::string(strLine.begin(), strLine.end()) != trimmed) Fault("the line did not come back trimmed");
    if ((static_cast<std::uint32_t>(lngAddress) & 0xFFFF0000u) != 0) Fault("the address's upper half was written");
    if (valid != Reference_Model::Decode(trimmed).has_value())
        Fault(valid ? "accepted a line the rules reject" : "rejected a line the rules accept");
    Check_Without_Library(text);
    Check_Clean_Paths(text);
    // The reason a rejected line meant as a record is given exactly when it is rejected.
    if (Reference_Model::Meant_As_Record(trimmed)) {
        const auto fault = Hex_Record_Fault(Text_Support::As_Utf8(text));
        if ((fault.kind == Record_Fault::Kind::none) != valid)
            Fault(valid ? "a reason was given for a valid record" : "no reason for a rejected record");
    }
    if (!valid) {
        Check_Rejected(trimmed, bytData, intRecType, lngAddress);
        return 0;
    }

    using Reference_Model::Field;
    const unsigned count = *Field(trimmed, 2);
    if (bytData.size() != count) Fault("bytData does not hold the byte count");
    unsigned sum = 0;
    for (std::size_t k = 2; k <= 10 + 2 * count; k += 2) sum += *Field(trimmed, k);
    if (sum % 256 != 0) Fault("the bytes through the checksum do not sum to 0 modulo 256");
    if (static_cast<unsigned>(intRecType) != *Field(trimmed, 8)) Fault("wrong record type");
    if (static_cast<unsigned>(lngAddress) != *Field(trimmed, 4) * 256 + *Field(trimmed, 6)) Fault("wrong address");
    for (unsigned i = 0; i < count; ++i)
        if (bytData[i] != *Field(trimmed, 10 + 2 * i)) Fault("wrong data byte");
    return 0;
}
