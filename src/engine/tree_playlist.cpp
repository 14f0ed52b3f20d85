#include "engine/tree_playlist.h"

#include <utility>

#include "engine/random_source.h"
#include "engine/spread_order.h"
#include "engine/spread_plan.h"
#include "platform/entered_folder.h"

namespace {

// The line names the song with a backslash between its folders, wherever it is written.
std::u16string LineName(std::u16string path) {
    for (Char& unit : path)
        if (unit == platform::kPathSeparator) unit = u'\\';
    return path;
}

}  // namespace

void TreePlaylist::Add(const std::u16string& below, const std::vector<std::u16string>& names,
                       const std::vector<std::u16string>& artists) {
    for (size_t k = 0; k < names.size(); ++k) {
        songs_.push_back(below + names[k]);
        artists_.push_back(k < artists.size() ? artists[k] : std::u16string());
    }
}

PlaylistOutcome TreePlaylist::Write(platform::FolderHandle folder, const Char* folderPath, bool spread, uint32_t* error) {
    platform::EnteredFolder here;
    platform::FolderHold hold;
    *error = 0;
    if (!here.Save() || !platform::HoldFolder(folder, &hold) || !here.Enter(folder)) {
        *error = platform::LastError();
        platform::ReleaseFolder(&hold);
        return PlaylistOutcome::NotCreated;
    }
    Playlist playlist;
    PlaylistOutcome outcome = WriteHere(folderPath, spread, &playlist);
    *error = playlist.error;
    if (outcome == PlaylistOutcome::Saved && !platform::SyncFolder(hold, platform::kInvalidFile)) {
        *error = platform::LastError();
        outcome = PlaylistOutcome::NotSaved;
    }
    here.Leave();
    platform::ReleaseFolder(&hold);
    return outcome;
}

PlaylistOutcome TreePlaylist::WriteHere(const Char* folderPath, bool spread, Playlist* playlist) {
    // The order: a uniform shuffle, or the one that spreads each artist's songs apart.
    std::vector<uint32_t> order;
    if (spread) {
        order = SpreadOrder(NumberArtists(artists_));
    } else {
        order.resize(songs_.size());
        for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
        for (size_t k = order.size(); k > 1; --k) std::swap(order[k - 1], order[RandomBelowAny(uint32_t(k))]);
    }
    MakePlaylistPath(*playlist, folderPath);
    playlist->inCurrentFolder = true;
    playlist->asGiven = true;
    OpenPlaylist(*playlist);
    for (uint32_t song : order) AppendPlaylistLine(*playlist, LineName(songs_[song]).c_str());
    ClosePlaylist(*playlist);
    std::vector<std::u16string>().swap(songs_);
    std::vector<std::u16string>().swap(artists_);
    return playlist->outcome;
}
