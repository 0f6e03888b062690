#include "Output_File.h"

#define STRICT
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>
#include <utility>

#include "Backup_Name.h"
#include "File_Support.h"
#include "Temporary_Name.h"
#include "Unfinished_Files.h"

namespace {

using File_Support::Rename_Result;

constexpr int kTemporaryNames = 100;

Convert_Report Failed(Convert_Failure failure, std::error_code error = File_Support::Last_Error()) {
    Convert_Report report;
    report.failure = failure;
    report.error = error;
    return report;
}

// NUL, CON, COM1 … (with any extension, in any case) and \\.\ names.
bool Is_Device(const std::filesystem::path& name) {
    const std::wstring& text = name.native();
    if (text.starts_with(L"\\\\.\\")) return true;
    std::wstring stem = name.filename().native();
    stem = stem.substr(0, stem.find(L'.'));
    while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':')) stem.pop_back();
    for (auto& c : stem) c = static_cast<wchar_t>(std::towupper(c));
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" || stem == L"CONIN$" || stem == L"CONOUT$")
        return true;
    return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1' &&
           stem[3] <= L'9';
}

// One name for every conversion into the same folder, however the output
// is spelt (a second drive letter, \\?\, a linked folder, another case), so
// that they place their images one at a time: the folder's own identity, its
// volume's serial number and its file index.
std::wstring Lock_Name(const std::filesystem::path& target) {
    auto folder = target.parent_path();
    if (folder.empty()) folder = L".";
    BY_HANDLE_FILE_INFORMATION identity{};
    const HANDLE opened = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool known = opened != INVALID_HANDLE_VALUE && GetFileInformationByHandle(opened, &identity);
    if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
    wchar_t name[64];
    if (known) {
        swprintf(name, 64, L"Local\\Tarvoss.folder.%08lX.%08lX%08lX", identity.dwVolumeSerialNumber,
                 identity.nFileIndexHigh, identity.nFileIndexLow);
    } else {
        swprintf(name, 64, L"Local\\Tarvoss.folder.unknown");
    }
    return name;
}

class Named_Lock {
public:
    explicit Named_Lock(const std::wstring& name) : mutex_(CreateMutexW(nullptr, FALSE, name.c_str())) {
        // WAIT_ABANDONED: a conversion died holding it; it is ours now all the same.
        if (mutex_) held_ = WaitForSingleObject(mutex_, INFINITE) != WAIT_FAILED;
    }
    ~Named_Lock() {
        if (held_) ReleaseMutex(mutex_);
        if (mutex_) CloseHandle(mutex_);
    }
    Named_Lock(const Named_Lock&) = delete;
    Named_Lock& operator=(const Named_Lock&) = delete;

private:
    HANDLE mutex_;
    bool held_ = false;
};

bool g_refuse_read_only = false;

// Windows refuses to replace a file that anyone holds open, if only for a
// moment (a conversion beside this one checking that its input is not its
// output opens it): such a refusal is tried again for up to a second.
bool Replace(const std::filesystem::path& with, const std::filesystem::path& target) {
    constexpr int kTries = 50;
    for (int attempt = 1;; ++attempt) {
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (g_refuse_read_only && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        if (MoveFileExW(with.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD code = GetLastError();
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt == kTries) return false;
        Sleep(20);
    }
}

bool Unsupported(DWORD code) {
    return code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_PARAMETER;
}

}  // namespace

struct Output_File::State {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool own_handle = true;
    bool temporary = false;
    bool placed = false;
    bool backup_shortened = false;  // the image's name was cut to make its backup name fit
    std::filesystem::path target;
    std::filesystem::path part;
    Unfinished_Files::Entry entry;

    ~State() {
        if (handle != INVALID_HANDLE_VALUE && own_handle) CloseHandle(handle);
        Unfinished_Files::Hold hold;
        if (temporary && !part.empty()) DeleteFileW(part.c_str());
        entry.Unregister();
    }

    Convert_Report Create_Temporary();
    Convert_Report Replace_Into_Place(std::u8string& backup);
    // A read-only earlier image, which Windows will not replace: moved to its
    // backup name (keeping its attributes), and the new image to the name.
    Convert_Report Move_Into_Place(std::u8string& backup);
    void Release_Part() {
        entry.Unregister();
        part.clear();
    }
};

bool Output_File::Backup_Shortened() const { return state_ && state_->backup_shortened; }

Output_File::Output_File() = default;
Output_File::~Output_File() = default;
Output_File::Output_File(Output_File&&) noexcept = default;
Output_File& Output_File::operator=(Output_File&&) noexcept = default;

Convert_Report Output_File::State::Create_Temporary() {
    const auto folder = target.parent_path();
    for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
        const auto name = folder / Temporary_Name();
        Unfinished_Files::Hold hold;
        // Shared for deletion, so a console control handler can remove it while it is open.
        handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            return Failed(Convert_Failure::output_unwritable);
        }
        temporary = true;
        part = name;
        entry.Register(part);
        return {};
    }
    return Failed(Convert_Failure::output_unwritable, std::make_error_code(std::errc::file_exists));
}

Convert_Report Output_File::Open(const std::filesystem::path& name) {
    state_ = std::make_unique<State>();
    state_->target = name;
    if (Is_Device(name)) {
        state_->handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
        if (state_->handle == INVALID_HANDLE_VALUE) return Failed(Convert_Failure::output_unwritable);
        return {};
    }
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failed(Convert_Failure::output_unwritable, std::make_error_code(std::errc::is_a_directory));
    return state_->Create_Temporary();
}

Convert_Report Output_File::Open_Standard_Output() {
    state_ = std::make_unique<State>();
    state_->handle = GetStdHandle(STD_OUTPUT_HANDLE);
    state_->own_handle = false;
    if (state_->handle == INVALID_HANDLE_VALUE || state_->handle == nullptr)
        return Failed(Convert_Failure::output_unwritable, std::make_error_code(std::errc::bad_file_descriptor));
    return {};
}

Convert_Report Output_File::Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(state_->handle, bytes.data(), chunk, &written, nullptr) || written == 0)
            return Failed(Convert_Failure::write_failed);
        bytes = bytes.subspan(written);
    }
    return {};
}

Convert_Report Output_File::Complete() {
    State& state = *state_;
    if (state.handle == INVALID_HANDLE_VALUE) return {};
    if (!state.temporary) {
        if (state.own_handle && !CloseHandle(std::exchange(state.handle, INVALID_HANDLE_VALUE)))
            return Failed(Convert_Failure::write_failed);
        state.handle = INVALID_HANDLE_VALUE;
        return {};
    }
    if (!FlushFileBuffers(state.handle)) return Failed(Convert_Failure::write_failed);
    if (!CloseHandle(std::exchange(state.handle, INVALID_HANDLE_VALUE))) return Failed(Convert_Failure::write_failed);
    return {};
}

Convert_Report Output_File::Place() {
    if (auto completed = Complete(); completed.failure != Convert_Failure::none) return completed;
    State& state = *state_;
    if (!state.temporary) return {};

    // The console control handler waits until the names are settled.
    Unfinished_Files::Hold hold;
    Named_Lock lock(Lock_Name(state.target));
    auto outcome = state.Replace_Into_Place(backup_);
    state.placed = outcome.failure == Convert_Failure::none;
    return outcome;
}

Convert_Report Output_File::Undo() {
    State& state = *state_;
    if (!state.placed) return {};
    Unfinished_Files::Hold hold;
    Named_Lock lock(Lock_Name(state.target));
    const bool undone = backup_.empty() ? DeleteFileW(state.target.c_str()) != FALSE
                                        : Replace(File_Support::Path_Of(backup_), state.target);
    if (!undone) return Failed(Convert_Failure::undo_failed);
    state.placed = false;
    backup_.clear();
    return {};
}

namespace {

// Whether the earlier image can be replaced at all: a process holding it
// open without sharing its deletion blocks that, and shows here, before any
// backup name is made.
DWORD Replaceable(const std::filesystem::path& target) {
    const HANDLE held = CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (held == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(held);
    return ERROR_SUCCESS;
}

}  // namespace

// The earlier image first gets a second name (a hard link, which refuses a
// taken name), then the new one replaces it under its own name in one move:
// the name never stands empty. Where hard links are not to be had, the
// earlier image is moved to its backup name instead.
Convert_Report Output_File::State::Replace_Into_Place(std::u8string& backup) {
    for (int attempt = 0; attempt <= kTemporaryNames; ++attempt) {
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD code = GetLastError();
            if (code != ERROR_FILE_NOT_FOUND) return Failed(Convert_Failure::place_failed);
            std::error_code error;
            switch (File_Support::Rename_No_Replace(part, target, error)) {
                case Rename_Result::renamed: Release_Part(); return {};
                case Rename_Result::target_exists: continue;
                case Rename_Result::failed: return Failed(Convert_Failure::place_failed, error);
            }
        }
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return Failed(Convert_Failure::place_failed, std::make_error_code(std::errc::is_a_directory));
        if (attributes & FILE_ATTRIBUTE_READONLY) return Move_Into_Place(backup);
        if (const DWORD refused = Replaceable(target); refused != ERROR_SUCCESS) {
            if (refused == ERROR_FILE_NOT_FOUND) continue;
            return Failed(Convert_Failure::place_failed, {static_cast<int>(refused), std::system_category()});
        }

        bool linked = true;
        const auto move = Backup_Name::Move_To_Backup(
            target.u8string(), [&](const std::filesystem::path& name, std::error_code& error) {
                if (CreateHardLinkW(name.c_str(), target.c_str(), nullptr)) return Rename_Result::renamed;
                const DWORD code = GetLastError();
                if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return Rename_Result::target_exists;
                if (!Unsupported(code)) {
                    error = {static_cast<int>(code), std::system_category()};
                    return Rename_Result::failed;
                }
                linked = false;
                return File_Support::Rename_No_Replace(target, name, error);
            });
        if (move.result != Rename_Result::renamed) {
            auto failed = Failed(move.result == Rename_Result::target_exists ? Convert_Failure::backup_names_taken
                                                                            : Convert_Failure::backup_failed,
                                 move.error);
            failed.backup = move.name;
            return failed;
        }
        const auto backup_path = File_Support::Path_Of(move.name);
        if (Replace(part, target)) {
            Release_Part();
            backup = move.name;
            backup_shortened = move.shortened;
            return {};
        }
        auto failed = Failed(Convert_Failure::place_failed);
        // Made read-only meanwhile: the earlier image moves aside instead.
        const bool read_only = failed.error.value() == ERROR_ACCESS_DENIED &&
                               (GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY) != 0;
        // Undo the backup: the earlier image stays under its name alone. The
        // link is the same file as the name, so removing it loses nothing.
        const bool undone = linked ? DeleteFileW(backup_path.c_str()) != FALSE
                                   : MoveFileExW(backup_path.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
        if (!undone) {
            failed.backup = move.name;
            failed.moved_to_backup = !linked;
            return failed;
        }
        if (read_only) return Move_Into_Place(backup);
        return failed;
    }
    return Failed(Convert_Failure::place_failed, std::make_error_code(std::errc::file_exists));
}

Convert_Report Output_File::State::Move_Into_Place(std::u8string& backup) {
    const auto move = Backup_Name::Move_To_Backup(target.u8string(), [&](const std::filesystem::path& name,
                                                                         std::error_code& error) {
        return File_Support::Rename_No_Replace(target, name, error);
    });
    if (move.result != Rename_Result::renamed) {
        auto failed = Failed(move.result == Rename_Result::target_exists ? Convert_Failure::backup_names_taken
                                                                        : Convert_Failure::backup_failed,
                             move.error);
        failed.backup = move.name;
        return failed;
    }
    std::error_code error;
    if (File_Support::Rename_No_Replace(part, target, error) == Rename_Result::renamed) {
        Release_Part();
        backup = move.name;
        backup_shortened = move.shortened;
        return {};
    }
    auto failed = Failed(Convert_Failure::place_failed, error);
    if (!MoveFileExW(File_Support::Path_Of(move.name).c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        failed.backup = move.name;
        failed.moved_to_backup = true;
    }
    return failed;
}

namespace Output_File_Testing {
void Refuse_Read_Only_Like_Windows(bool on) { g_refuse_read_only = on; }
}  // namespace Output_File_Testing
