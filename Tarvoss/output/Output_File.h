// Where one finished image goes.
//
// A regular file, a name not yet taken, or the file a chain of symbolic
// links leads to gets the image through a temporary file beside it
// (tarvoss-XXXXXX.part, created exclusively). Only once that file is
// complete and synced does it take the name, in one step that also moves
// the earlier image to its backup name: the name never holds a partial
// image, the earlier image is never lost, and two conversions to one name
// each keep theirs. A failure removes the temporary file and leaves the
// folder as it was.
//
// Devices, pipes, FIFOs and the process's own descriptors (/dev/stdout,
// /dev/fd/N; NUL and CON on Windows) are written straight through: no
// temporary file, no backup, nothing renamed.
#ifndef TARVOSS_OUTPUT_FILE_H
#define TARVOSS_OUTPUT_FILE_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "Failure.h"

class Output_File {
public:
    Output_File();
    ~Output_File();  // an image not yet placed is removed
    Output_File(Output_File&&) noexcept;
    Output_File& operator=(Output_File&&) noexcept;

    // Opens where the image for this name goes; a failure report when it cannot.
    Conversion_Failure Open(const std::filesystem::path& name);
    Conversion_Failure Open_Standard_Output();

    Conversion_Failure Write(std::span<const std::uint8_t> bytes);
    // Syncs and closes, so that several images can be finished before any
    // takes its name; nothing is placed yet.
    Conversion_Failure Complete();
    // Completes, if that is still to do; a temporary file then takes the
    // name, the earlier image going to its backup name. On failure nothing
    // has moved, except for sync_failed, which reports where both images are.
    // One of a set may leave its folder's sync to Sync_Folder, which the
    // set calls once a folder after all are placed.
    enum class Folder_Sync { now, later };
    Conversion_Failure Place(Folder_Sync sync = Folder_Sync::now);
    Conversion_Failure Sync_Folder();
    // The folder the image's name is in.
    std::filesystem::path Folder() const;

    // Takes back what Place did, as one image of several that must all take
    // their names or none: the earlier image under its name again, or the
    // name free as it was before; the new image is gone.
    Conversion_Failure Undo();

    // Where the earlier image went; empty when there was none.
    const std::u8string& Backup() const { return backup_; }
    // The earlier image's name was cut to make its backup name fit the file system.
    bool Backup_Shortened() const;

    struct State;

private:
    std::unique_ptr<State> state_;
    std::u8string backup_;
};

#endif
