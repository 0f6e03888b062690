/*
 * Tests for a regular file without throwing; a failed query answers false.
 */
#include "File_Support.h"

namespace File_Support {

bool Is_Regular_File(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace File_Support
