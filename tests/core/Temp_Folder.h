// A fresh folder for one test, removed with everything in it afterwards.
#ifndef TARVOSS_TESTS_TEMP_FOLDER_H
#define TARVOSS_TESTS_TEMP_FOLDER_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class Temp_Folder {
public:
    Temp_Folder();
    ~Temp_Folder();
    Temp_Folder(const Temp_Folder&) = delete;
    Temp_Folder& operator=(const Temp_Folder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The UTF-8 path of a name inside the folder.
    std::u8string Name(std::u8string_view name) const;
    std::u8string Write(std::u8string_view name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

std::string Read_File(const std::u8string& name);
bool Exists(const std::u8string& name);

// A record line for the given fields, with its correct checksum.
std::string Record(unsigned address, unsigned type, const std::vector<std::uint8_t>& data);

#endif
