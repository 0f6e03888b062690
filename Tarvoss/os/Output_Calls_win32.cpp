#include "Output_Calls.h"

#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>

#include "File_Identity_win32.h"

namespace Output_Calls {

namespace {

std::error_code Last() { return File_Support::Last_Error(); }
std::error_code System(DWORD code) { return {static_cast<int>(code), std::system_category()}; }
HANDLE Handle(const Native_File& file) { return reinterpret_cast<HANDLE>(file.Value()); }

bool g_refuse_read_only = false;

// NUL, CON, COM1 … (with any extension, in any case) and \\.\ names, but
// for a file named through them (\\.\C:\dir\file, \\.\UNC\server\share\file).
bool Is_Device(const std::filesystem::path& name) {
    const std::wstring& text = name.native();
    if (text.starts_with(L"\\\\.\\")) {
        const std::wstring rest = text.substr(4);
        const bool drive_file = rest.size() > 3 && std::iswalpha(rest[0]) && rest[1] == L':' && rest[2] == L'\\';
        return !drive_file && !rest.starts_with(L"UNC\\");
    }
    std::wstring stem = name.filename().native();
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':')) stem.pop_back();
    for (auto& c : stem) c = static_cast<wchar_t>(std::towupper(c));
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" || stem == L"CONIN$" || stem == L"CONOUT$")
        return true;
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1' &&
           stem[3] <= L'9';
}

}  // namespace

std::error_code Native_File::Close() {
    if (value_ == kNone) return {};
    const HANDLE handle = reinterpret_cast<HANDLE>(std::exchange(value_, kNone));
    // A handle that is not owned is only forgotten, so standard output stays open after its
    // Native_File goes.
    if (owned_ && !CloseHandle(handle)) return Last();
    return {};
}

std::error_code Resolve(const std::filesystem::path& name, Target& target) {
    target.path = name;
    if (Is_Device(name)) {
        target.kind = Target::Kind::device;
        return {};
    }
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::is_a_directory);
    target.kind = Target::Kind::file;
    return {};
}

std::error_code Open_Straight(const Target& target, Native_File& file) {
    const HANDLE opened = CreateFileW(target.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return Last();
    file.Take(reinterpret_cast<std::intptr_t>(opened), true);
    return {};
}

std::error_code Open_Standard_Output(Native_File& file) {
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return std::make_error_code(std::errc::bad_file_descriptor);
    file.Take(reinterpret_cast<std::intptr_t>(handle), false);
    return {};
}

File_Support::Rename_Result Create_New(const std::filesystem::path& path, Native_File& file, std::error_code& error) {
    // Shared for deletion, so a console control handler can remove it while it is open.
    const HANDLE opened = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
        file.Take(reinterpret_cast<std::intptr_t>(opened), true);
        return File_Support::Rename_Result::renamed;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return File_Support::Rename_Result::target_exists;
    error = System(code);
    return File_Support::Rename_Result::failed;
}

std::error_code Write_All(Native_File& file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // WriteFile counts in a DWORD, which the size of a very large image would overflow: 3 GiB
        // goes out as three writes of 1 GiB.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(Handle(file), bytes.data(), chunk, &written, nullptr) || written == 0) return Last();
        bytes = bytes.subspan(written);
    }
    return {};
}

std::error_code Sync_And_Close(Native_File& file, bool sync) {
    if (sync && !FlushFileBuffers(Handle(file))) return Last();
    return file.Close();
}

std::uint64_t Identity_Of(const std::filesystem::path& path) {
    BY_HANDLE_FILE_INFORMATION identity{};
    if (!File_Identity::Of(path, identity)) return 0;
    // High 1 and low 2 make 0x100000002. The volume is left out, so two identities compare only
    // within one volume.
    return (std::uint64_t{identity.nFileIndexHigh} << 32) | identity.nFileIndexLow;
}

Entry Entry_Of(const std::filesystem::path& path, std::error_code& error) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        // Only a missing last name counts as missing; a missing folder on the way gives
        // ERROR_PATH_NOT_FOUND, which is reported as an error.
        if (code != ERROR_FILE_NOT_FOUND) error = System(code);
        return {};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {Entry::Kind::folder, false};
    return {Entry::Kind::file, (attributes & FILE_ATTRIBUTE_READONLY) != 0};
}

// error is left alone: unsupported by itself tells the caller to place the file by other calls.
Swap Exchange(const std::filesystem::path&, const std::filesystem::path&, std::error_code&) { return Swap::unsupported; }

Link Link_No_Replace(const std::filesystem::path& file, const std::filesystem::path& name, std::error_code& error) {
    // The new name comes first here, the reverse of this function's own order.
    if (CreateHardLinkW(name.c_str(), file.c_str(), nullptr)) return Link::linked;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return Link::taken;
    if (code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_PARAMETER)
        return Link::unsupported;
    error = System(code);
    return Link::failed;
}

// Windows refuses to replace a file that anyone holds open, if only for a
// moment (a conversion beside this one checking that its input is not its
// output opens it): such a refusal is tried again for up to a second.
bool Rename_Over(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
    constexpr int kTries = 50;
    for (int attempt = 1;; ++attempt) {
        const DWORD attributes = GetFileAttributesW(to.c_str());
        if (g_refuse_read_only && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            error = System(ERROR_ACCESS_DENIED);
            return false;
        }
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD code = GetLastError();
        // 50 attempts with 20 ms between them wait 49 times, 980 ms in all. Other codes fail at
        // once, but a lasting ERROR_ACCESS_DENIED, such as a folder without the right to write,
        // takes all the attempts too.
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt == kTries) {
            error = System(code);
            return false;
        }
        Sleep(20);
    }
}

// A process holding the file open without sharing its deletion shows here,
// before any backup name is made.
std::error_code Replaceable(const std::filesystem::path& path) {
    // Opening for DELETE while sharing everything fails when another open handle does not share
    // deletion. Backup semantics let a folder be opened as well. The handle is closed at once, so
    // the answer holds for this moment only and a later rename can still be refused.
    const HANDLE held = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (held == INVALID_HANDLE_VALUE) return Last();
    CloseHandle(held);
    return {};
}

bool Remove(const std::filesystem::path& path) { return DeleteFileW(path.c_str()) != FALSE; }

// The moves were made with MOVEFILE_WRITE_THROUGH.
std::error_code Sync_Folder(const std::filesystem::path&) { return {}; }

namespace {

// The folder a file goes into, absolute and normal (no "." or ".."), with
// its backslash (a drive's root is its root folder, not its volume), from
// any spelling of the file.
std::wstring Folder_Of(const std::filesystem::path& target) {
    std::wstring path = target.native();
    if (path.starts_with(L"\\\\?\\UNC\\")) path = L"\\\\" + path.substr(8);
    else if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) path = path.substr(4);
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
    return full.substr(0, full.find_last_of(L'\\') + 1);
}

// As opened for its identity: \\?\ before it, so that a long one opens too.
std::wstring Long_Form(const std::wstring& folder) {
    return folder.starts_with(L"\\\\") ? L"\\\\?\\UNC\\" + folder.substr(2) : L"\\\\?\\" + folder;
}

}  // namespace

// A named mutex for the folder's own identity, its volume's serial number
// and its file index: every spelling (a second drive letter, \\?\, \\.\,
// a linked folder, another case) meets the same one. Without an identity
// there is no lock, and placing fails rather than race another spelling.
Placing_Lock::Placing_Lock(const std::filesystem::path& target) {
    const std::wstring folder = Folder_Of(target);
    folder_ = folder.empty() ? target.parent_path() : std::filesystem::path(folder);
    BY_HANDLE_FILE_INFORMATION identity{};
    if (folder.empty() || !File_Identity::Of(Long_Form(folder), identity)) {
        error_ = Last();
        if (!error_) error_ = std::make_error_code(std::errc::no_such_file_or_directory);
        return;
    }
    wchar_t name[64];
    swprintf(name, 64, L"Local\\Tarvoss.folder.%08lX.%08lX%08lX", identity.dwVolumeSerialNumber, identity.nFileIndexHigh,
             identity.nFileIndexLow);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
    if (!mutex) {
        error_ = Last();
        return;
    }
    // WAIT_ABANDONED: a conversion died holding it; it is ours now all the same.
    if (WaitForSingleObject(mutex, INFINITE) == WAIT_FAILED) {
        error_ = Last();
        CloseHandle(mutex);
        return;
    }
    lock_ = reinterpret_cast<std::intptr_t>(mutex);
}

Placing_Lock::~Placing_Lock() {
    if (lock_ == -1) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(lock_);
    // Closing the handle alone would not give the mutex up while this thread lives. Ownership
    // belongs to the thread, so the lock must be destroyed on the thread that made it.
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

namespace Testing {
void Refuse_Read_Only_Like_Windows(bool on) { g_refuse_read_only = on; }
}  // namespace Testing

}  // namespace Output_Calls
