/*
 * Gives a test its own folder under the system's temporary directory, and the files and HEX record
 * lines to fill it with. The folder lives as long as its Temp_Folder object. Name and Write return
 * full UTF-8 paths, which Read_File and Exists take as they are.
 */
#include "Temp_Folder.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

Temp_Folder::Temp_Folder() {
    // Tells apart folders made by one process within the same clock tick.
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("tarvoss-test-" + std::to_string(entropy()) + "-" + std::to_string(stamp) + "-" +
             std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

Temp_Folder::~Temp_Folder() {
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::u8string Temp_Folder::Name(std::u8string_view name) const { return (path_ / name).u8string(); }

std::u8string Temp_Folder::Write(std::u8string_view name, std::string_view bytes) const {
    const auto full = path_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the name is returned.
    std::ofstream(full, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.u8string();
}

// A file that cannot be opened reads as an empty string.
std::string Read_File(const std::u8string& name) {
    std::ifstream in(std::filesystem::path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::u8string& name) { return std::filesystem::exists(std::filesystem::path(name)); }

std::string Record(unsigned address, unsigned type, const std::vector<std::uint8_t>& data) {
    std::vector<unsigned> bytes{static_cast<unsigned>(data.size()), (address >> 8) & 0xFF, address & 0xFF, type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string line = ":";
    char hex[3];
    for (const unsigned b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
        sum += b;
    }
    // Bytes 02 00 00 00 11 22 add up to 53, and 256 - 53 = 203 gives CB. The outer remainder turns
    // 256 into 00, since three digits would not fit the buffer.
    std::snprintf(hex, sizeof hex, "%02X", (256 - sum % 256) % 256);
    line += hex;
    return line;
}
