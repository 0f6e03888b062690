// The file services the conversion needs, over UTF-8 paths.
#ifndef TARVOSS_FILE_SUPPORT_H
#define TARVOSS_FILE_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

namespace File_Support {

// Built from char8_t text, so Windows does not route it through the ANSI code page.
inline std::filesystem::path Path_Of(std::u8string_view utf8) { return std::filesystem::path(utf8); }

struct File_Closer {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, File_Closer>;

// fopen with a wide path on Windows; nullptr on failure, with errno set.
File Open(const std::filesystem::path& path, const char* mode);

// Standard input as a file of its own (closing it leaves descriptor 0 open).
File Open_Standard_Input();

// What an open input is: a file has a size to measure progress and
// changes by; a pipe or FIFO has none; anything else is refused.
struct Input_Kind {
    enum class Kind {
        file,
        stream,
        refused,
        unknown,  // the system could not say what it is: error holds why
    } kind = Kind::refused;
    std::uint64_t size = 0;
    std::error_code error{};
};
Input_Kind Kind_Of(std::FILE* input);

// Bytes read from the start of the file so far; nothing when it cannot tell.
std::optional<std::uint64_t> Position(std::FILE* input);
// Moves a file's reading to a byte from its start; false when it cannot.
bool Seek(std::FILE* input, std::uint64_t offset);

// The name leads to the file, pipe or device standard output is open on.
bool Is_Standard_Output(const std::filesystem::path& name);

// Both names lead to one file (the same name, a hard link, a symbolic link).
bool Same_File(const std::filesystem::path& a, const std::filesystem::path& b);

enum class Rename_Result {
    renamed,
    target_exists,  // the new name is taken; nothing was changed
    failed,         // any other cause, in error
};

// Moves a file to a new name, never replacing one that exists.
Rename_Result Rename_No_Replace(const std::filesystem::path& from, const std::filesystem::path& to,
                                std::error_code& error);

// The error the last failed system call left (errno; GetLastError on Windows).
std::error_code Last_Error();

}  // namespace File_Support

#endif
