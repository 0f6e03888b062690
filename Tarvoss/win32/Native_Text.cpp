/*
 * Converts text between UTF-8 and UTF-16 by calling the Windows converter twice, first with no
 * buffer to measure, then to fill a string of exactly that size.
 */
#include "Native_Text.h"

#include <windows.h>

namespace Native_Text {

std::wstring From_Utf8(std::u8string_view text) {
    // The converter treats a length of 0 as an error, so empty text returns early.
    if (text.empty()) return {};
    const char* bytes = reinterpret_cast<const char*>(text.data());
    const int length = static_cast<int>(text.size());
    // With an explicit length no terminator is counted; the string keeps its own.
    const int wide_length = MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes, length, wide.data(), wide_length);
    return wide;
}

std::u8string To_Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int utf8_length = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::u8string utf8(static_cast<std::size_t>(utf8_length), u8'\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, reinterpret_cast<char*>(utf8.data()), utf8_length,
                        nullptr, nullptr);
    return utf8;
}

}  // namespace Native_Text
