// A folder's subfolders as the console's walk over a tree sees them, which are also the ones a
// reorder of a walk moves: a folder of the same file system (and mount) whose name does not
// begin with a dot is walked. Never walked: a link to a folder, a folder of another file system
// mounted there, a hidden folder or one of the program's own (.korvane-XXXX), a folder the walk
// came from (a loop), and one that cannot be looked at or whose path is too long for the program.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

struct Subfolder {
    // Replaced: when the walk came to enter it, another folder stood under its name.
    enum class Kind { Walked, Link, OtherFileSystem, Unreadable, Replaced } kind = Kind::Walked;
    std::u16string name;
    platform::FolderIdentity identity{};  // Walked
    uint32_t error = 0;                   // Unreadable: the system's code
};

struct FolderListing {
    bool read = false;
    uint32_t error = 0;  // not read: the system's code
    std::vector<Subfolder> subfolders;  // in the folder's order, but for names that begin with a dot
    uint32_t musicFiles = 0;            // its music files, as a console run counts them
    bool journal = false;               // it holds the program's journal (or its copy)
};

// Lists the open folder (at folderPath, a full path that ends with the separator, which names the
// subfolders in the report) of that identity; ancestors: the identities of the folders the walk
// came down through, which are never walked again.
FolderListing ListFolder(platform::FolderHandle folder, const Char* folderPath, const platform::FolderIdentity& identity,
                         const std::vector<platform::FolderIdentity>& ancestors = {});

// What the walk makes of the subfolder `name` of the open folder (at folderPath, of that
// identity), looked at now.
Subfolder LookAtSubfolder(platform::FolderHandle folder, const std::u16string& folderPath, const Char* name,
                          const platform::FolderIdentity& identity, const std::vector<platform::FolderIdentity>& ancestors);

// True when the member `name` of the open folder (at folderPath) is a subfolder a walk goes into,
// looked at now: no dot first, no link, the same file system.
bool IsWalkedSubfolder(platform::FolderHandle folder, const std::u16string& folderPath, const Char* name);

// True when both are the same folder (on Linux perhaps reached through different mounts).
bool SameFolder(const platform::FolderIdentity& a, const platform::FolderIdentity& b);
// True when both are the same folder reached through the same mount.
bool SameIdentity(const platform::FolderIdentity& a, const platform::FolderIdentity& b);

// The names of the walked subfolders in the order a walk takes them and a reorder writes them:
// letter case ignored, then by their units.
std::vector<std::u16string> WalkedInOrder(const FolderListing& listing);
bool NameBefore(const std::u16string& a, const std::u16string& b);
