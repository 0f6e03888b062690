#include "Output_Name.h"


#include "text/Text_Support.h"

namespace {

constexpr std::size_t kReplaced = 4;

}  // namespace

std::u8string_view File_Name_Part(std::u8string_view path) {
#if defined(_WIN32)
    // "D:app.hex" names app.hex in the current folder of drive D.
    const bool drive = path.size() >= 2 && path[1] == u8':' && (path[0] | 0x20) >= u8'a' && (path[0] | 0x20) <= u8'z';
    if (drive) path.remove_prefix(2);
    const auto separator = path.find_last_of(u8"/\\");
#else
    const auto separator = path.find_last_of(u8'/');
#endif
    // A path that ends in a separator gives an empty part, which Output_Name_For turns down as too
    // short.
    return separator == std::u8string_view::npos ? path : path.substr(separator + 1);
}

std::optional<std::u8string> Output_Name_For(std::u8string_view name) {
    if (Text_Support::Character_Count(File_Name_Part(name)) < kReplaced) return std::nullopt;
    std::u8string output(*Text_Support::Without_Last_Characters(name, kReplaced));
    output += u8".bin";
    return output;
}
