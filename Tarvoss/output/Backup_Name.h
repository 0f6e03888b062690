// Names for moving an existing image aside: the image name, the decimal text
// of a fraction in [0, 1), ".BAK".
#ifndef TARVOSS_BACKUP_NAME_H
#define TARVOSS_BACKUP_NAME_H

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "os/File_Support.h"

namespace Backup_Name {

// The next fraction of the run's fixed sequence: the n-th backup of every
// run gets the same fraction, one draw for each existing image found.
float Next_Fraction();

// A fraction for a further try when a name is taken, from a generator seeded
// once per run from the system's entropy, so runs do not replay taken names.
float Retry_Fraction();

// Shortest text that reads back as r, a fraction of the two above (a whole
// number of 2^-24), without sign or leading zero, with a full stop in every
// locale: ".7055475"; 0 gives "0".
std::u8string Fraction_Text(float r);

std::u8string Make(std::u8string_view image_name, float r);

// Taken names are redrawn this many times at most before giving up.
inline constexpr int kDraws = 100;

// The longest file name a folder takes (ext4, tmpfs, NTFS and most others):
// a backup name longer than this is shortened before its fraction.
inline constexpr std::size_t kLongestName = 255;

struct Move {
    File_Support::Rename_Result result = File_Support::Rename_Result::failed;
    std::u8string name;  // the name the image went to, or the last one tried
    std::error_code error;
    bool shortened = false;  // the image's own name was cut to make the backup name fit
};

// The backup name for a fraction with the file's own name cut, at a
// character's edge, so that the whole file name is at most kLongestName bytes.
std::u8string Make_Fitting(std::u8string_view image_name, float r);

// Tries backup names for the image, the run's next fraction first, until
// try_name moves it to one or kDraws names were taken. A name the file
// system finds too long is tried again shortened.
Move Move_To_Backup(std::u8string_view image_name,
                    const std::function<File_Support::Rename_Result(const std::filesystem::path& backup,
                                                                    std::error_code& error)>& try_name);

namespace Testing {
// Starts the fixed sequence again, as a new run would.
void Reset();
}

}  // namespace Backup_Name

#endif
