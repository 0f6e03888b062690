#include "Temp_Folder.h"

#include <fstream>
#include <iterator>
#include <random>

Temp_Folder::Temp_Folder() {
    std::random_device entropy;
    const auto base = std::filesystem::temp_directory_path();
    do {
        path_ = base / ("tarvoss-test-" + std::to_string(entropy()) + std::to_string(entropy()));
    } while (!std::filesystem::create_directory(path_));
}

Temp_Folder::~Temp_Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::u8string Temp_Folder::Name(std::u8string_view name) const { return (path_ / name).u8string(); }

std::u8string Temp_Folder::Write(std::u8string_view name, std::string_view bytes) const {
    const auto full = path_ / name;
    std::ofstream(full, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.u8string();
}

std::string Read_File(const std::u8string& name) {
    std::ifstream in(std::filesystem::path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::u8string& name) { return std::filesystem::exists(std::filesystem::path(name)); }
