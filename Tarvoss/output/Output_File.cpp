#include "Output_File.h"

#include "Backup_Name.h"
#include "os/File_Support.h"
#include "os/Output_Calls.h"
#include "Temporary_Name.h"
#include "os/Unfinished_Files.h"

namespace {

using File_Support::Rename_Result;
using Output_Calls::Entry;
using Output_Calls::Link;
using Output_Calls::Swap;

constexpr int kTemporaryNames = 100;

Conversion_Failure Backup_Failure(const Backup_Name::Move& kept) {
    auto failed = Failed(kept.result == Rename_Result::target_exists ? Failure_Kind::backup_names_taken
                                                                    : Failure_Kind::backup_failed,
                         kept.error);
    failed.backup = kept.name;
    return failed;
}

std::filesystem::path Folder_Of(const std::filesystem::path& file) {
    const auto folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// What the last step of placing asks of the loop around it.
enum class Next { done, again };

}  // namespace

struct Output_File::State {
    Output_Calls::Native_File file;
    bool temporary = false;
    bool placed = false;
    bool sync_folder = true;  // as soon as the image has its name
    bool backup_shortened = false;  // the image's name was cut to make its backup name fit
    std::filesystem::path target;   // the name the image takes, links followed
    std::filesystem::path part;     // the temporary file, while it is ours
    std::uint64_t part_identity = 0;
    Unfinished_Files::Entry entry;

    ~State() {
        file.Close();
        Unfinished_Files::Hold hold;
        if (temporary && !part.empty()) Output_Calls::Remove(part);
        entry.Unregister();
    }

    Conversion_Failure Create_Temporary();
    Conversion_Failure Place(std::u8string& backup);
    Next Back_Up_Swapped(std::u8string& backup, Conversion_Failure& outcome);
    Next Second_Name_Then_Replace(bool move, std::u8string& backup, Conversion_Failure& outcome);
    Conversion_Failure Placed(std::u8string& backup, const Backup_Name::Move* kept);
    // The target's folder synced; sync_failed says where both images are.
    Conversion_Failure Synced(const std::u8string& backup) const;
    // Gives up the temporary file's name: from now on it is not ours to remove.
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

Conversion_Failure Output_File::State::Create_Temporary() {
    const auto folder = target.parent_path();
    for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
        const auto name = folder / Temporary_Name();
        // Registered in the same breath, so an interrupt never leaves it behind.
        Unfinished_Files::Hold hold;
        std::error_code error;
        switch (Output_Calls::Create_New(name, file, error)) {
            case Rename_Result::target_exists: continue;
            case Rename_Result::failed: return Failed(Failure_Kind::output_unwritable, error);
            case Rename_Result::renamed: break;
        }
        temporary = true;
        part = name;
        entry.Register(part);
        part_identity = Output_Calls::Identity_Of(part);
        return {};
    }
    return Failed(Failure_Kind::output_unwritable, std::make_error_code(std::errc::file_exists));
}

Conversion_Failure Output_File::Open(const std::filesystem::path& name) {
    state_ = std::make_unique<State>();
    Output_Calls::Target target;
    if (auto error = Output_Calls::Resolve(name, target)) return Failed(Failure_Kind::output_unwritable, error);
    state_->target = target.path;
    if (target.kind == Output_Calls::Target::Kind::file) return state_->Create_Temporary();
    if (auto error = Output_Calls::Open_Straight(target, state_->file))
        return Failed(Failure_Kind::output_unwritable, error);
    return {};
}

Conversion_Failure Output_File::Open_Standard_Output() {
    state_ = std::make_unique<State>();
    if (auto error = Output_Calls::Open_Standard_Output(state_->file))
        return Failed(Failure_Kind::output_unwritable, error);
    return {};
}

Conversion_Failure Output_File::Write(std::span<const std::uint8_t> bytes) {
    if (auto error = Output_Calls::Write_All(state_->file, bytes)) return Failed(Failure_Kind::write_failed, error);
    return {};
}

Conversion_Failure Output_File::Complete() {
    State& state = *state_;
    if (!state.file.Is_Open()) return {};
    if (auto error = Output_Calls::Sync_And_Close(state.file, state.temporary))
        return Failed(Failure_Kind::write_failed, error);
    return {};
}

Conversion_Failure Output_File::Place(Folder_Sync sync) {
    if (auto completed = Complete()) return completed;
    State& state = *state_;
    if (!state.temporary) return {};
    state.sync_folder = sync == Folder_Sync::now;
    // No interrupt between the renames: the handler must never remove a
    // name that already holds the new image or the earlier one.
    Unfinished_Files::Hold hold;
    auto outcome = state.Place(backup_);
    state.placed = !outcome || outcome.kind == Failure_Kind::sync_failed;
    return outcome;
}

// The temporary file takes the name. An earlier image there gets its backup
// name in the same step where the file system can swap two names: the swap
// keeps what it displaced, so two conversions racing lose nothing. Elsewhere
// the earlier image first gets its backup name as a second link (which never
// replaces a taken name) and the new one then replaces the name in one
// move, so the name holds one image or the other at every instant; without
// links, the earlier image is moved first. Conversions into one folder take
// their turns meanwhile.
Conversion_Failure Output_File::State::Place(std::u8string& backup) {
    const Output_Calls::Placing_Lock lock(target);
    Conversion_Failure outcome = Failed(Failure_Kind::place_failed, std::make_error_code(std::errc::file_exists));
    for (int attempt = 0; attempt <= kTemporaryNames; ++attempt) {
        std::error_code error;
        const Entry held = Output_Calls::Entry_Of(target, error);
        if (error) return Failed(Failure_Kind::place_failed, error);
        if (held.kind == Entry::Kind::missing) {
            switch (File_Support::Rename_No_Replace(part, target, error)) {
                case Rename_Result::renamed: return Placed(backup, nullptr);
                case Rename_Result::target_exists: continue;
                case Rename_Result::failed: return Failed(Failure_Kind::place_failed, error);
            }
        }
        if (held.kind != Entry::Kind::file)
            return Failed(Failure_Kind::place_failed,
                          std::make_error_code(held.kind == Entry::Kind::folder ? std::errc::is_a_directory
                                                                                 : std::errc::file_exists));
        if (!held.read_only) {
            switch (Output_Calls::Exchange(part, target, error)) {
                case Swap::swapped:
                    if (Back_Up_Swapped(backup, outcome) == Next::again) continue;
                    return outcome;
                case Swap::missing: continue;
                case Swap::failed: return Failed(Failure_Kind::backup_failed, error);
                case Swap::unsupported: break;
            }
            if (lock.Error()) {
                auto failure = Failed(Failure_Kind::folder_unlocked, lock.Error());
                failure.file = lock.Folder().u8string();
                return failure;
            }
            if (auto refused = Output_Calls::Replaceable(target)) {
                std::error_code ignored;
                if (Output_Calls::Entry_Of(target, ignored).kind == Entry::Kind::missing) continue;
                return Failed(Failure_Kind::place_failed, refused);
            }
        }
        if (Second_Name_Then_Replace(held.read_only, backup, outcome) == Next::again) continue;
        return outcome;
    }
    return outcome;
}

// The temporary name now holds what was under the name: the earlier image
// goes on to its backup name. A folder or a link that appeared there
// meanwhile goes straight back.
Next Output_File::State::Back_Up_Swapped(std::u8string& backup, Conversion_Failure& outcome) {
    std::error_code error;
    const Entry swapped = Output_Calls::Entry_Of(part, error);
    if (error || swapped.kind != Entry::Kind::file) {
        if (!error) error = std::make_error_code(swapped.kind == Entry::Kind::folder ? std::errc::is_a_directory
                                                                                    : std::errc::file_exists);
        std::error_code ignored;
        if (Output_Calls::Exchange(part, target, ignored) == Swap::swapped) {
            outcome = Failed(Failure_Kind::place_failed, error);
        } else {
            Release_Part();
            outcome = Failed(Failure_Kind::backup_failed, error);
        }
        return Next::done;
    }
    const auto earlier = part;
    Release_Part();
    const auto kept = Backup_Name::Move_To_Backup(target.u8string(), [&](const std::filesystem::path& name,
                                                                         std::error_code& failure) {
        return File_Support::Rename_No_Replace(earlier, name, failure);
    });
    if (kept.result != Rename_Result::renamed) {
        // The earlier image goes back under its name; ours, now under the
        // temporary name, is removed only if it still is ours.
        outcome = Backup_Failure(kept);
        std::error_code ignored;
        if (Output_Calls::Exchange(earlier, target, ignored) == Swap::swapped &&
            Output_Calls::Identity_Of(earlier) == part_identity)
            Output_Calls::Remove(earlier);
        return Next::done;
    }
    outcome = Placed(backup, &kept);
    return Next::done;
}

// Where names cannot be swapped: the earlier image gets its backup name as a
// second link (or, asked to move or without links, moves there), then the
// new image takes the name.
Next Output_File::State::Second_Name_Then_Replace(bool move, std::u8string& backup, Conversion_Failure& outcome) {
    bool moved = move;
    const auto kept = Backup_Name::Move_To_Backup(target.u8string(), [&](const std::filesystem::path& name,
                                                                         std::error_code& error) {
        if (!moved) {
            switch (Output_Calls::Link_No_Replace(target, name, error)) {
                case Link::linked: return Rename_Result::renamed;
                case Link::taken: return Rename_Result::target_exists;
                case Link::failed: return Rename_Result::failed;
                case Link::unsupported: moved = true; break;
            }
        }
        return File_Support::Rename_No_Replace(target, name, error);
    });
    if (kept.result != Rename_Result::renamed) {
        outcome = Backup_Failure(kept);
        return Next::done;
    }
    const auto kept_path = File_Support::Path_Of(kept.name);
    std::error_code error;
    if (!moved) {
        if (Output_Calls::Rename_Over(part, target, error)) {
            outcome = Placed(backup, &kept);
            return Next::done;
        }
        outcome = Failed(Failure_Kind::place_failed, error);
        // The second name goes again (it is the same file as the name, so nothing is lost).
        if (!Output_Calls::Remove(kept_path)) {
            outcome.backup = kept.name;
            return Next::done;
        }
        // Made read-only meanwhile, which Windows will not replace: moved aside instead.
        const bool read_only = Output_Calls::Entry_Of(target, error).read_only;
        return read_only && Second_Name_Then_Replace(true, backup, outcome) == Next::again ? Next::again : Next::done;
    }
    const auto taken = File_Support::Rename_No_Replace(part, target, error);
    if (taken == Rename_Result::renamed) {
        outcome = Placed(backup, &kept);
        return Next::done;
    }
    // The earlier image back where it was, if the name is still free.
    std::error_code ignored;
    const bool returned = File_Support::Rename_No_Replace(kept_path, target, ignored) == Rename_Result::renamed;
    if (taken == Rename_Result::failed) {
        outcome = Failed(Failure_Kind::place_failed, error);
        if (!returned) {
            outcome.backup = kept.name;
            outcome.moved_to_backup = true;
        }
        return Next::done;
    }
    // Someone outside the lock took the name meanwhile: that one goes to a backup too.
    if (!returned) backup = kept.name;
    return Next::again;
}

// The image has its name: the earlier one's backup name is recorded, and the
// folder synced, or the failure to sync says where both are.
Conversion_Failure Output_File::State::Placed(std::u8string& backup, const Backup_Name::Move* kept) {
    Release_Part();
    if (kept) {
        backup = kept->name;
        backup_shortened = kept->shortened;
    }
    return sync_folder ? Synced(backup) : Conversion_Failure{};
}

Conversion_Failure Output_File::State::Synced(const std::u8string& backup) const {
    if (auto error = Output_Calls::Sync_Folder(Folder_Of(target))) {
        auto failed = Failed(Failure_Kind::sync_failed, error);
        failed.backup = backup;
        return failed;
    }
    return {};
}

Conversion_Failure Output_File::Sync_Folder() {
    if (!state_->placed || !state_->temporary) return {};
    return state_->Synced(backup_);
}

std::filesystem::path Output_File::Folder() const { return Folder_Of(state_->target); }

Conversion_Failure Output_File::Undo() {
    State& state = *state_;
    if (!state.placed) return {};
    Unfinished_Files::Hold hold;
    const Output_Calls::Placing_Lock lock(state.target);
    // Only our own image is taken back: the name may hold another's by now.
    if (state.part_identity != 0 && Output_Calls::Identity_Of(state.target) != state.part_identity)
        return Failed(Failure_Kind::undo_failed, std::make_error_code(std::errc::file_exists));
    std::error_code error;
    const bool undone = backup_.empty() ? Output_Calls::Remove(state.target)
                                        : Output_Calls::Rename_Over(File_Support::Path_Of(backup_), state.target, error);
    if (!undone) return Failed(Failure_Kind::undo_failed, error ? error : File_Support::Last_Error());
    state.placed = false;
    backup_.clear();
    if (auto failed = Output_Calls::Sync_Folder(Folder_Of(state.target))) return Failed(Failure_Kind::sync_failed, failed);
    return {};
}
