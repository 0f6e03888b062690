#include "File_Support.h"

#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

#include "File_Identity_win32.h"

namespace File_Support {

File Open(const std::filesystem::path& path, const char* mode) {
    // Widens character by character, which suits plain ASCII modes such as rb.
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return File(_wfopen(path.c_str(), wide_mode.c_str()));
}

File Open_Standard_Input() {
    const int descriptor = _dup(_fileno(stdin));
    if (descriptor < 0) return nullptr;
    // In text mode the runtime would turn CR LF into LF and take Ctrl-Z for the end, altering
    // binary input.
    _setmode(descriptor, _O_BINARY);
    File file(_fdopen(descriptor, "rb"));
    // The descriptor still belongs to this function when _fdopen fails.
    if (!file) _close(descriptor);
    return file;
}

Input_Kind Kind_Of(std::FILE* input) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(input)));
    // An empty Input_Kind means refused, its default kind.
    if (handle == INVALID_HANDLE_VALUE) return {};
    switch (GetFileType(handle)) {
        case FILE_TYPE_DISK: {
            BY_HANDLE_FILE_INFORMATION information{};
            // Wine cannot tell a redirected standard input's size: read as a pipe is.
            if (!GetFileInformationByHandle(handle, &information)) return {Input_Kind::Kind::stream, 0};
            if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {};
            // The size comes in two 32-bit halves, and the high one is widened before the shift:
            // high 1 and low 0 give 4294967296.
            return {Input_Kind::Kind::file,
                    (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow};
        }
        case FILE_TYPE_PIPE: return {Input_Kind::Kind::stream, 0};
        default: return {};  // a console or a device such as NUL
    }
}

std::optional<std::uint64_t> Position(std::FILE* input) {
    // long has 32 bits on Windows, so plain ftell could not tell positions past 2 GiB.
    const auto position = _ftelli64(input);
    if (position < 0) return std::nullopt;
    return static_cast<std::uint64_t>(position);
}

bool Seek(std::FILE* input, std::uint64_t offset) {
    return offset <= static_cast<std::uint64_t>(INT64_MAX) && _fseeki64(input, static_cast<__int64>(offset), SEEK_SET) == 0;
}

bool Is_Standard_Output(const std::filesystem::path& name) {
    BY_HANDLE_FILE_INFORMATION output{};
    BY_HANDLE_FILE_INFORMATION named{};
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    // A process without standard output gets a null handle, a failed call the invalid one; both
    // answer false.
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetFileInformationByHandle(handle, &output) &&
           File_Identity::Of(name, named) && File_Identity::Same(output, named);
}

bool Same_File(const std::filesystem::path& a, const std::filesystem::path& b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    // A name that cannot be opened gives false, even when both names are the same.
    return File_Identity::Of(a, first) && File_Identity::Of(b, second) && File_Identity::Same(first, second);
}

std::error_code Last_Error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

Rename_Result Rename_No_Replace(const std::filesystem::path& from, const std::filesystem::path& to,
                                std::error_code& error) {
    // Without MOVEFILE_REPLACE_EXISTING a taken name fails.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return Rename_Result::renamed;
    // MOVEFILE_COPY_ALLOWED is not given either, so moving a file to another volume fails instead
    // of copying it.
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return Rename_Result::target_exists;
    error = {static_cast<int>(code), std::system_category()};
    return Rename_Result::failed;
}

}  // namespace File_Support
