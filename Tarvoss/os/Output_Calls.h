// The system's calls an image needs on its way out: a temporary file made
// exclusively and written, where a name leads (links, devices, this
// process's own descriptors), and the steps of putting a finished file under
// a name. Output_File (output/) writes the logic once over these; each
// platform's file has only the calls themselves.
#ifndef TARVOSS_OUTPUT_CALLS_H
#define TARVOSS_OUTPUT_CALLS_H

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "File_Support.h"

namespace Output_Calls {

// An open file of the system's own: a descriptor, or a HANDLE. Closed when it goes.
class Native_File {
public:
    Native_File() = default;
    ~Native_File() { Close(); }
    Native_File(Native_File&& other) noexcept : value_(other.Release()), owned_(other.owned_) {}
    Native_File& operator=(Native_File&& other) noexcept {
        if (this != &other) {
            Close();
            owned_ = other.owned_;
            value_ = other.Release();
        }
        return *this;
    }
    Native_File(const Native_File&) = delete;
    Native_File& operator=(const Native_File&) = delete;

    bool Is_Open() const { return value_ != kNone; }
    // Closes it; the error of the close, if any.
    std::error_code Close();

    // For the platform's own file only.
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t Value() const { return value_; }
    void Take(std::intptr_t value, bool owned) {
        Close();
        value_ = value;
        owned_ = owned;
    }
    std::intptr_t Release() {
        const std::intptr_t value = value_;
        value_ = kNone;
        return value;
    }

private:
    std::intptr_t value_ = kNone;
    bool owned_ = true;  // standard output on Windows is not ours to close
};

// Where a name's image goes. A file (a name not taken yet, a regular file,
// the file at the end of a chain of symbolic links) gets a temporary file
// beside it; a device, pipe or FIFO and the process's own descriptors
// (/dev/stdout; NUL, CON) are written straight through.
struct Target {
    enum class Kind { file, device, descriptor } kind = Kind::file;
    std::filesystem::path path;  // the file (links followed) or the device
    int descriptor = -1;         // Kind::descriptor: one of this process's own
};
std::error_code Resolve(const std::filesystem::path& name, Target& target);
// A device or a descriptor of the target, to write to.
std::error_code Open_Straight(const Target& target, Native_File& file);
std::error_code Open_Standard_Output(Native_File& file);

// Creates the file exclusively, with the mode 0666 less the umask (POSIX);
// target_exists when the name is taken.
File_Support::Rename_Result Create_New(const std::filesystem::path& path, Native_File& file, std::error_code& error);
std::error_code Write_All(Native_File& file, std::span<const std::uint8_t> bytes);
// Synced to the disk first when asked, then closed.
std::error_code Sync_And_Close(Native_File& file, bool sync);
// The identity of the file a name holds now (its inode, its file index); 0 when none.
std::uint64_t Identity_Of(const std::filesystem::path& path);

// What a name holds before an image takes it.
struct Entry {
    enum class Kind { missing, file, folder, other } kind = Kind::missing;
    // A read-only file the system will not replace (Windows).
    bool read_only = false;
};
Entry Entry_Of(const std::filesystem::path& path, std::error_code& error);

// Swaps what two names hold in one step, where the file system can.
enum class Swap { swapped, unsupported, missing, failed };
Swap Exchange(const std::filesystem::path& a, const std::filesystem::path& b, std::error_code& error);
// A second name for a file, never replacing a taken one; unsupported where
// the file system has no hard links.
enum class Link { linked, taken, unsupported, failed };
Link Link_No_Replace(const std::filesystem::path& file, const std::filesystem::path& name, std::error_code& error);
// Moves a file over a name in one step, replacing what it held.
bool Rename_Over(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);
// Whether the file a name holds may be replaced now: an error when another
// process holds it open without sharing its deletion (Windows).
std::error_code Replaceable(const std::filesystem::path& path);
bool Remove(const std::filesystem::path& path);
// The folder's new names on the disk; a file system that cannot sync a
// folder has nothing more to do.
std::error_code Sync_Folder(const std::filesystem::path& folder);

// Every conversion into one folder takes its turn at placing its images,
// whichever spelling of the folder it knows.
class Placing_Lock {
public:
    explicit Placing_Lock(const std::filesystem::path& target);
    ~Placing_Lock();
    Placing_Lock(const Placing_Lock&) = delete;
    Placing_Lock& operator=(const Placing_Lock&) = delete;
    std::error_code Error() const { return error_; }
    // The folder locked, as the lock spelled it.
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::intptr_t lock_ = -1;
    std::error_code error_;
    std::filesystem::path folder_;
};

namespace Testing {
// Windows refuses to replace a read-only file; Wine replaces it all the
// same. On, replacing refuses as Windows does, so suites under Wine see what
// Windows does. Nothing elsewhere.
void Refuse_Read_Only_Like_Windows(bool on);
}  // namespace Testing

}  // namespace Output_Calls

#endif
