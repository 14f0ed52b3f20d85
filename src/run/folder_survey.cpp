#include "run/folder_survey.h"

#include "engine/extension_match.h"
#include "journal/own_names.h"
#include "platform/platform.h"

namespace {

// A prefix a shuffle gives: four digits and a separator (" - ", ". " or " ").
bool HasShufflePrefix(const Char* name) {
    for (int k = 0; k < 4; ++k)
        if (name[k] < u'0' || name[k] > u'9') return false;
    return name[4] == u' ' || (name[4] == u'.' && name[5] == u' ');
}

// Stops at the first folder with music files, or once it has looked at enough of them.
class MusicSearch : public WalkVisitor {
public:
    bool found = false;

    Next Visit(const WalkedFolder&, const FolderListing& listing) override {
        if (visited_++ > 0 && listing.musicFiles) found = true;
        return found || visited_ > kMusicSearchFolders ? Next::Stop : Next::Descend;
    }

private:
    uint32_t visited_ = 0;
};

// The folders whose names show a shuffle that no journal records.
class UnrecordedShuffles : public WalkVisitor {
public:
    explicit UnrecordedShuffles(const volatile std::sig_atomic_t* stop) : stop_(stop) {}
    uint32_t folders = 0;

    Next Visit(const WalkedFolder& folder, const FolderListing& listing) override {
        if (stop_ && *stop_) return Next::Stop;
        if (listing.musicFiles && !listing.journal && LookForUnrecordedShuffle(folder.path.c_str()).shown) ++folders;
        return Next::Descend;
    }

private:
    const volatile std::sig_atomic_t* stop_;
};

}  // namespace

bool MusicBelow(const WalkRoot& root) {
    MusicSearch search;
    WalkTree(root, true, WalkOrder::Forward, search);
    return search.found;
}

UnrecordedShuffle LookForUnrecordedShuffle(const Char* folderPath) {
    UnrecordedShuffle shuffle;
    const std::u16string mask = std::u16string(folderPath) + u"*.*";
    platform::DirEntry entry;
    platform::FolderSearch search(mask.c_str(), &entry);
    if (!search.found()) return shuffle;
    uint32_t music = 0, prefixed = 0;
    do {
        if (entry.isDirectory) continue;
        if (TextEqual(entry.name, kJournalName) || TextEqual(entry.name, kJournalCopyName)) shuffle.journal = true;
        if (!IsMusicName(entry.name, true)) continue;
        ++music;
        if (HasShufflePrefix(entry.name)) ++prefixed;
    } while (search.Next(&entry));
    shuffle.shown = music != 0 && prefixed == music;
    return shuffle;
}

uint32_t UnrecordedShuffleFolders(const WalkRoot& root, const volatile std::sig_atomic_t* stop) {
    UnrecordedShuffles shuffles(stop);
    WalkTree(root, true, WalkOrder::Forward, shuffles);
    return shuffles.folders;
}
