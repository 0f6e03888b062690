// The file services the conversion needs, over UTF-8 paths.
#ifndef TARVOSS_FILE_SUPPORT_H
#define TARVOSS_FILE_SUPPORT_H

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace File_Support {

// Built from char8_t text, so Windows does not route it through the ANSI code page.
inline std::filesystem::path Path_Of(std::u8string_view utf8) { return std::filesystem::path(utf8); }

struct File_Closer {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, File_Closer>;

// fopen with a wide path on Windows; nullptr on failure.
File Open(const std::filesystem::path& path, const char* mode);

// Closes and reports whether everything written reached the file.
bool Close(File& file);

// A regular file at exactly this path (no wildcards; dot files count).
bool Is_Regular_File(const std::filesystem::path& path);

// Both names lead to one file (the same name, a hard link, a symbolic link).
bool Same_File(const std::filesystem::path& a, const std::filesystem::path& b);

enum class Rename_Result {
    renamed,
    target_exists,  // the new name is taken; nothing was changed
    failed,         // any other cause
};

// Moves a file to a new name, never replacing one that exists.
Rename_Result Rename_No_Replace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace File_Support

#endif
