#include "file_state.h"

#include "engine/batch_run.h"
#include "engine/playlist.h"
#include "engine/text.h"

namespace file_state {

InsideFolder::InsideFolder() : host(recorder.host()) {
    saved[0] = 0;
    platform::GetCurrentDir(saved, platform::kPathCapacity);
    platform::SetCurrentDir(folder.path.c_str());
    UseRunHost(&host);
    CurrentRun = RunState{};
}

InsideFolder::~InsideFolder() {
    UseRunHost(nullptr);
    if (saved[0]) platform::SetCurrentDir(saved);
}

Text PlaylistPathFor(const Text& folder) {
    TextCopy(FolderPath, platform::kPathCapacity, folder.c_str());
    MakePlaylistPath();
    return PlaylistPath;
}

}  // namespace file_state
