// One line into the record decoder. Whatever it says must agree with the
// record rules read independently; a true result must satisfy the checksum
// rule and hand back exactly the byte count's data bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "API_Support.h"
#include "HEX_Support.h"
#include "Reference_Model.h"

namespace {

// Aborting keeps the input as a crash artifact.
[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "record decode check failed: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::u8string strLine(text.begin(), text.end());
    std::vector<std::uint8_t> bytData(3, 0xA5);  // whatever the caller held is discarded
    std::int16_t intRecType = -1;
    std::int32_t lngAddress = 0;

    const auto failures = API_Support::Binding_Failures();
    const bool valid = Hex_Record_Decode(strLine, bytData, intRecType, lngAddress);
    if (API_Support::Binding_Failures() != failures) Fault("Plemondra could not be bound");

    const auto trimmed = Reference_Model::Without_Spaces_Around(text);
    if (std::string(strLine.begin(), strLine.end()) != trimmed) Fault("the line did not come back trimmed");
    if ((static_cast<std::uint32_t>(lngAddress) & 0xFFFF0000u) != 0) Fault("the address's upper half was written");
    if (valid != Reference_Model::Decode(trimmed).has_value())
        Fault(valid ? "accepted a line the rules reject" : "rejected a line the rules accept");
    if (!valid) return 0;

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
