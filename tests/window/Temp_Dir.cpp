/*
 * Creates a randomly named folder under the system's temporary path, builds UTF-8 paths in it, and
 * reads and writes files as raw bytes.
 */
#include "Temp_Dir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

Temp_Dir::Temp_Dir() {
    std::random_device seed;
    std::mt19937_64 draw(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("tarvoss-window-" + std::to_string(draw()));
        // False means the folder already exists, so another name is drawn; other errors throw.
        if (std::filesystem::create_directory(candidate)) {
            path_ = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}

Temp_Dir::~Temp_Dir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing filesystem_error out of the
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::u8string Temp_Dir::Name(std::u8string_view name) const {
    // An empty name gives the folder with a trailing separator.
    return (path_ / std::filesystem::path(name)).u8string();
}

std::u8string Temp_Dir::Write(std::u8string_view name, std::string_view bytes) const {
    const std::u8string full = Name(name);
    std::ofstream out(std::filesystem::path(full), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::string Read_Bytes(const std::u8string& name) {
    std::ifstream in(std::filesystem::path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
