// The folder a piece of work is in, entered as the process's current directory and left again.
#pragma once

#include "platform/platform.h"

namespace platform {

// The folder a piece of work is in, as a value it holds: Save takes note of the process's current
// directory; Enter makes an open folder the current directory, so that every bare name resolves
// in that very folder; Leave (or the value's end) puts the saved one back. The only way the
// engine and the journal change the current directory.
class EnteredFolder {
public:
    EnteredFolder() = default;
    ~EnteredFolder() { Leave(); }
    EnteredFolder(const EnteredFolder&) = delete;
    EnteredFolder& operator=(const EnteredFolder&) = delete;
    // False (with the system's error) when the current directory cannot be read.
    bool Save() {
        saved_ = GetCurrentDir(savedPath_, kPathCapacity) != 0;
        return saved_;
    }
    // False with the system's error (or when nothing was saved to come back to).
    bool Enter(FolderHandle folder) { return saved_ && EnterFolder(folder); }
    // The saved directory back, whether the folder was entered or not.
    void Leave() {
        if (saved_) SetCurrentDir(savedPath_);
        saved_ = false;
    }

private:
    Char savedPath_[kPathCapacity] = {};
    bool saved_ = false;
};

}  // namespace platform
