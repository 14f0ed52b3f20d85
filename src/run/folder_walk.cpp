#include "run/folder_walk.h"

#include <algorithm>

namespace {

// Depth first, with the identities of the folders above the one in hand. Each folder is open
// while the walk is in it or below it: its subfolders are opened through it, never by a path.
class Walker {
public:
    Walker(bool recursive, WalkOrder order, WalkVisitor& visitor) : recursive_(recursive), order_(order), visitor_(visitor) {}

    bool Tree(const std::u16string& path, const platform::FolderIdentity& identity, platform::FolderHandle folder) {
        const FolderListing listing = ListFolder(folder, path.c_str(), identity, above_);
        if (!listing.read) {
            if (!visitor_.NotListed(path, listing.error)) stopped_ = true;
            return !stopped_;
        }
        const WalkedFolder walked{path, identity, folder};
        if (order_ == WalkOrder::Forward) {
            const WalkVisitor::Next next = visitor_.Visit(walked, listing);
            if (next == WalkVisitor::Next::Stop) stopped_ = true;
            if (next != WalkVisitor::Next::Descend) return !stopped_;
        }
        if (recursive_) Below(path, identity, folder, listing);
        if (order_ == WalkOrder::Forward) visitor_.Left(walked, listing);
        if (order_ == WalkOrder::Backward && !stopped_ && visitor_.Visit(walked, listing) == WalkVisitor::Next::Stop)
            stopped_ = true;
        return !stopped_;
    }

private:
    void Below(const std::u16string& path, const platform::FolderIdentity& identity, platform::FolderHandle folder,
               const FolderListing& listing) {
        std::vector<const Subfolder*> subfolders;
        for (const Subfolder& subfolder : listing.subfolders) subfolders.push_back(&subfolder);
        std::sort(subfolders.begin(), subfolders.end(),
                  [](const Subfolder* a, const Subfolder* b) { return NameBefore(a->name, b->name); });
        if (order_ == WalkOrder::Backward) std::reverse(subfolders.begin(), subfolders.end());
        for (const Subfolder* listed : subfolders) {
            if (stopped_) break;
            const std::u16string below = path + listed->name + platform::kPathSeparator;
            if (listed->kind != Subfolder::Kind::Walked) {
                visitor_.Passed(below, *listed);
                continue;
            }
            // Opened in the folder itself without following a link, and entered only when it is
            // the folder the listing saw (the folder's own run may have moved it and back: a
            // reorder). Whatever took its place since, a link or another folder, is not entered.
            Subfolder subfolder = *listed;
            platform::OwnedFolder opened(platform::OpenSubfolder(folder, listed->name.c_str(), &subfolder.identity));
            if (!opened.IsOpen()) {
                subfolder.error = platform::LastError();
                subfolder.kind = subfolder.error == platform::kErrorSymbolicLink ? Subfolder::Kind::Link : Subfolder::Kind::Unreadable;
            } else if (!SameIdentity(subfolder.identity, listed->identity)) {
                subfolder.kind = Subfolder::Kind::Replaced;
            }
            if (subfolder.kind != Subfolder::Kind::Walked) {
                visitor_.Passed(below, subfolder);
                continue;
            }
            above_.push_back(identity);
            Tree(below, subfolder.identity, opened.get());
            above_.pop_back();
        }
    }

    const bool recursive_;
    const WalkOrder order_;
    WalkVisitor& visitor_;
    std::vector<platform::FolderIdentity> above_;
    bool stopped_ = false;
};

// True when the walk of `from` comes to `to`: each folder on the way up from `to` to `from` is
// one a walk goes into from the folder above it.
bool Reaches(const WalkRoot& from, const WalkRoot& to) {
    std::u16string path = to.path;
    platform::FolderIdentity below = to.identity;
    while (path.size() >= 2) {
        const size_t cut = path.rfind(platform::kPathSeparator, path.size() - 2);
        if (cut == std::u16string::npos) return false;
        const std::u16string name = path.substr(cut + 1, path.size() - 2 - cut);
        path.erase(cut + 1);
        platform::FolderIdentity up;
        if (name.empty() || name[0] == u'.' || !platform::ReadFolderIdentity(path.c_str(), &up) ||
            up.volume != below.volume || up.mount != below.mount)
            return false;
        if (SameFolder(up, from.identity)) return true;
        below = up;
    }
    return false;
}

}  // namespace

std::vector<WalkRoot> DistinctRoots(const std::vector<WalkRoot>& roots, bool recursive) {
    std::vector<WalkRoot> once;
    for (const WalkRoot& root : roots)
        if (std::none_of(once.begin(), once.end(), [&](const WalkRoot& kept) { return SameFolder(kept.identity, root.identity); }))
            once.push_back(root);
    if (!recursive) return once;
    std::vector<WalkRoot> distinct;
    for (const WalkRoot& root : once)
        if (std::none_of(once.begin(), once.end(),
                         [&](const WalkRoot& other) { return &other != &root && Reaches(other, root); }))
            distinct.push_back(root);
    return distinct;
}

bool WalkTree(const WalkRoot& root, bool recursive, WalkOrder order, WalkVisitor& visitor) {
    // The folder given, as the user named it; the one looked at when it was given.
    platform::OwnedFolder folder(platform::OpenFolder(root.path.c_str()));
    platform::FolderIdentity identity{};
    if (!folder.IsOpen() || !platform::ReadFolderIdentity(folder.get(), &identity))
        return visitor.NotListed(root.path, platform::LastError());
    if (!SameIdentity(identity, root.identity)) {
        Subfolder replaced;
        replaced.kind = Subfolder::Kind::Replaced;
        visitor.Passed(root.path, replaced);
        return true;
    }
    Walker walker(recursive, order, visitor);
    return walker.Tree(root.path, root.identity, folder.get());
}
