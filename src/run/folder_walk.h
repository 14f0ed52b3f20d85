// The console's walk over the folders given, and with --recursive over every folder below each
// (the subfolders a walk goes into: engine/subfolders.h). The order is fixed: the folders in the
// order given, each one before its subfolders, the subfolders in the order of their names
// (letter case ignored), depth first; an undo walks the same order backwards, last folder first.
#pragma once

#include <string>
#include <vector>

#include "engine/subfolders.h"

struct WalkRoot {
    std::u16string path;  // a full path that ends with the separator
    platform::FolderIdentity identity;
};

// A folder the walk is in: its path (for the report), what it is, and the folder itself, open
// while the walk is in it or below it, through which everything in it is reached.
struct WalkedFolder {
    const std::u16string& path;  // a full path that ends with the separator
    const platform::FolderIdentity& identity;
    platform::FolderHandle folder;
};

// What the walk meets, as it meets it.
class WalkVisitor {
public:
    enum class Next { Descend, Leave, Stop };
    virtual ~WalkVisitor() = default;
    // A folder to work in, with what it holds: before its subfolders in the forward order, after
    // them backwards. Leave: its subfolders are not walked (forward only); Stop: nothing more is.
    virtual Next Visit(const WalkedFolder& folder, const FolderListing& listing) = 0;
    // A folder that cannot be listed: neither it nor anything below it is worked in. False:
    // nothing more is.
    virtual bool NotListed(const std::u16string&, uint32_t) { return true; }
    // A subfolder the walk does not go into: a link, another file system, one it cannot look at,
    // or one that another folder took the place of.
    virtual void Passed(const std::u16string&, const Subfolder&) {}
    // The forward walk is done with a folder and everything below it (also when it was stopped
    // below it); the folder is still open, its subfolders are closed again.
    virtual void Left(const WalkedFolder&, const FolderListing&) {}
};

enum class WalkOrder { Forward, Backward };

// The folders given, but for one that is the same folder as one before it and (recursive) one
// that the walk of another one comes to: every folder is worked in once.
std::vector<WalkRoot> DistinctRoots(const std::vector<WalkRoot>& roots, bool recursive);

// Walks one folder given (and, recursive, every folder below it). False when the visitor
// stopped it.
bool WalkTree(const WalkRoot& root, bool recursive, WalkOrder order, WalkVisitor& visitor);
