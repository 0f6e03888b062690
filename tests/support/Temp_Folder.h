// A fresh folder for one test, removed with everything in it afterwards.
#ifndef TARVOSS_TESTS_SUPPORT_TEMP_FOLDER_H
#define TARVOSS_TESTS_SUPPORT_TEMP_FOLDER_H

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

class Temp_Folder {
public:
    Temp_Folder();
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

// Whole-file read; empty when the file cannot be read.
std::string Read_File(const std::u8string& name);
bool Exists(const std::u8string& name);

// Every entry of a folder, by name, with a file's bytes (a folder's
// "<folder>", a link's "-> target"): what a failed conversion must leave
// as it found.
using Folder_Snapshot = std::map<std::u8string, std::string>;
Folder_Snapshot Snapshot(const std::filesystem::path& folder);

#endif
