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

Folder_Snapshot Snapshot(const std::filesystem::path& folder) {
    Folder_Snapshot entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto name = entry.path().filename().u8string();
        if (entry.is_symlink()) {
            entries[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[name] = "<folder>";
        } else {
            entries[name] = Read_File(entry.path().u8string());
        }
    }
    return entries;
}
