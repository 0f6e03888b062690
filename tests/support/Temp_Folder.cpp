/*
 * Makes a scratch folder under a random name, deletes it with its contents when its object goes,
 * and handles whole files under UTF-8 names. The free helpers turn such names back into filesystem
 * paths, so what Write returns can go straight to Read_File or Read_Bytes. Snapshot flattens one
 * folder level into a map, so two states of a folder compare by plain equality.
 */
#include "Temp_Folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

Temp_Folder::Temp_Folder(bool memory_backed) {
    std::random_device entropy;
    std::error_code error;
    const auto base = memory_backed && std::filesystem::is_directory("/dev/shm", error)
                          ? std::filesystem::path("/dev/shm")
                          : std::filesystem::temp_directory_path();
    // False means the name was already taken, so new numbers are drawn until this call itself
    // makes the folder; a real error throws instead of looping.
    do {
        path_ = base / ("tarvoss-test-" + std::to_string(entropy()) + std::to_string(entropy()));
    } while (!std::filesystem::create_directory(path_));
}

Temp_Folder::~Temp_Folder() {
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of the destructor, which would end
    // the program.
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
        // Asked first, because is_directory follows links: a link to a folder would otherwise be
        // recorded as a folder.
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

std::optional<std::string> Read_Bytes(const std::u8string& name) {
    const std::filesystem::path path(name);
    std::error_code error;
    // Tells a missing file or a folder apart from an empty file, which gives an empty string.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write_Bytes(const std::u8string& name, std::string_view bytes) {
    std::ofstream out(std::filesystem::path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Remove_Everything_In(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
}

std::vector<std::u8string> Backups_In(const std::filesystem::path& folder) {
    std::vector<std::u8string> names;
    std::error_code error;
    // A folder that cannot be opened gives the end iterator, hence an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        auto name = entry.path().filename().u8string();
        if (name.ends_with(u8".BAK")) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}
