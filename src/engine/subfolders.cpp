#include "engine/subfolders.h"

#include <algorithm>

#include "journal/own_names.h"
#include "engine/extension_match.h"

namespace {

bool SameFileSystem(const platform::FolderIdentity& a, const platform::FolderIdentity& b) {
    return a.volume == b.volume && a.mount == b.mount;
}

}  // namespace

Subfolder LookAtSubfolder(platform::FolderHandle folder, const std::u16string& folderPath, const Char* name,
                          const platform::FolderIdentity& parent, const std::vector<platform::FolderIdentity>& ancestors) {
    Subfolder subfolder;
    subfolder.name = name;
    // The folder's path with its separator must fit the program's paths.
    if (folderPath.size() + TextLength(name) + 1 >= platform::kPathCapacity) {
        subfolder.kind = Subfolder::Kind::Unreadable;
        subfolder.error = platform::kErrorNameTooLong;
    } else if (!platform::ReadSubfolderIdentity(folder, name, &subfolder.identity)) {
        subfolder.error = platform::LastError();
        subfolder.kind = subfolder.error == platform::kErrorSymbolicLink ? Subfolder::Kind::Link : Subfolder::Kind::Unreadable;
    } else if (!SameFileSystem(subfolder.identity, parent)) {
        subfolder.kind = Subfolder::Kind::OtherFileSystem;
    } else if (SameFolder(subfolder.identity, parent) ||
               std::any_of(ancestors.begin(), ancestors.end(),
                           [&](const platform::FolderIdentity& up) { return SameFolder(up, subfolder.identity); })) {
        // A folder bound into its own tree where the system tells no mount apart: a loop.
        subfolder.kind = Subfolder::Kind::Link;
    }
    return subfolder;
}

bool IsWalkedSubfolder(platform::FolderHandle folder, const std::u16string& folderPath, const Char* name) {
    platform::FolderIdentity identity;
    return name[0] != u'.' && platform::ReadFolderIdentity(folder, &identity) &&
           LookAtSubfolder(folder, folderPath, name, identity, {}).kind == Subfolder::Kind::Walked;
}

bool SameFolder(const platform::FolderIdentity& a, const platform::FolderIdentity& b) {
    return a.volume == b.volume && a.file == b.file;
}

bool SameIdentity(const platform::FolderIdentity& a, const platform::FolderIdentity& b) {
    return SameFolder(a, b) && a.mount == b.mount;
}

FolderListing ListFolder(platform::FolderHandle folder, const Char* folderPath, const platform::FolderIdentity& identity,
                         const std::vector<platform::FolderIdentity>& ancestors) {
    FolderListing listing;
    const std::u16string path = folderPath;
    platform::DirEntry entry;
    platform::FolderSearch search(folder, &entry);
    if (!search.found()) {
        // An empty folder: POSIX says so, and so does Windows for a drive's empty root.
        listing.error = platform::LastError();
        listing.read = listing.error == platform::kErrorNotFound;
        return listing;
    }
    listing.read = true;
    do {
        const Char* name = entry.name;
        if (!entry.isDirectory) {
            if (IsMusicName(name, true)) ++listing.musicFiles;
            if (TextEqual(name, kJournalName) || TextEqual(name, kJournalCopyName)) listing.journal = true;
        } else if (name[0] != u'.') {
            listing.subfolders.push_back(LookAtSubfolder(folder, path, name, identity, ancestors));
        }
    } while (search.Next(&entry));
    return listing;
}

bool NameBefore(const std::u16string& a, const std::u16string& b) {
    int folded = platform::CompareNoCase(a.c_str(), b.c_str());
    return folded != 0 ? folded < 0 : a < b;
}

std::vector<std::u16string> WalkedInOrder(const FolderListing& listing) {
    std::vector<std::u16string> names;
    for (const Subfolder& subfolder : listing.subfolders)
        if (subfolder.kind == Subfolder::Kind::Walked) names.push_back(subfolder.name);
    std::sort(names.begin(), names.end(), NameBefore);
    return names;
}
