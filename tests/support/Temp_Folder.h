// Scratch folders and the file helpers every suite, fuzz target and
// benchmark shares.
#ifndef TARVOSS_TESTS_SUPPORT_TEMP_FOLDER_H
#define TARVOSS_TESTS_SUPPORT_TEMP_FOLDER_H

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Temp_Folder {
public:
    // Memory-backed (under /dev/shm) where there is such a folder and it is
    // asked for: runs where file calls dominate, as the fuzz targets'.
    explicit Temp_Folder(bool memory_backed = false);
    ~Temp_Folder();
    Temp_Folder(const Temp_Folder&) = delete;
    Temp_Folder& operator=(const Temp_Folder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The UTF-8 path of a name inside the folder.
    std::u8string Name(std::u8string_view name) const;
    // Writes the bytes under the name and returns its UTF-8 path.
    std::u8string Write(std::u8string_view name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

// Whole-file reads and writes over UTF-8 names.
// Empty when the file cannot be read.
std::string Read_File(const std::u8string& name);
// Nothing when there is no regular file to read.
std::optional<std::string> Read_Bytes(const std::u8string& name);
void Write_Bytes(const std::u8string& name, std::string_view bytes);
bool Exists(const std::u8string& name);

// Empties a folder, keeping the folder itself.
void Remove_Everything_In(const std::filesystem::path& folder);

// Names in the folder ending in ".BAK", sorted.
std::vector<std::u8string> Backups_In(const std::filesystem::path& folder);

// Every entry of a folder, by name, with a file's bytes (a folder's
// "<folder>", a link's "-> target"): what a failed conversion must leave
// as it found.
using Folder_Snapshot = std::map<std::u8string, std::string>;
Folder_Snapshot Snapshot(const std::filesystem::path& folder);

#endif
