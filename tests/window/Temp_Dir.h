// A fresh folder for one test, removed with everything in it afterwards.
#ifndef TARVOSS_TESTS_WINDOW_TEMP_DIR_H
#define TARVOSS_TESTS_WINDOW_TEMP_DIR_H

#include <filesystem>
#include <string>
#include <string_view>

class Temp_Dir {
public:
    Temp_Dir();
    ~Temp_Dir();
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;

    // The UTF-8 path of a name inside the folder.
    std::u8string Name(std::u8string_view name) const;
    // Writes the bytes under the name and returns its UTF-8 path.
    std::u8string Write(std::u8string_view name, std::string_view bytes) const;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string Read_Bytes(const std::u8string& name);

#endif
