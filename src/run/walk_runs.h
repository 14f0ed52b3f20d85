// A walk over several folders, or over a tree (recursive): each folder a run of its own as a run
// of one folder makes it, with the settings of run_policy, and the walk's totals at the end. The
// undo of a walk takes back the runs of the last walk (or run) that changed the folders, last
// folder first. With the playlist option a recursive walk writes each folder given the playlist
// of its whole tree. An album shuffle (--albums) works in each folder once the walk has left it,
// renaming its subfolders. The walk tells its front end what it meets through a WalkReport: options in,
// report out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_host.h"
#include "engine/run_result.h"
#include "run/folder_walk.h"
#include "run/run_policy.h"
#include "run/run_verdict.h"

// What the walk tells its front end, as it goes. Paths are full and end with the separator.
class WalkReport {
public:
    enum class Step { ReadFolder, EnterFolder };
    virtual ~WalkReport() = default;
    // True when the walk is to count the music files of the whole walk first (a progress bar).
    virtual bool WantsFileCount() const { return false; }
    // The music files of the whole walk (an undo's: those of the folders whose runs it takes back).
    virtual void WalkFiles(uint64_t) {}
    // A folder's run is about to begin, over that many music files.
    virtual void RunBegins(const std::u16string& folderPath, uint32_t musicFiles) = 0;
    // The folder's run waits, its records written, for the walk to sync several folders' records
    // at once; it resumes (its changes made and reported) before its end is told.
    virtual void RunWaits(const std::u16string& folderPath) = 0;
    virtual void RunResumes(const std::u16string& folderPath, uint32_t musicFiles) = 0;
    // The folder's run is over (the host had its report): what its end says.
    virtual void RunEnded(const std::u16string& folderPath, uint32_t musicFiles, const RunResult& result) = 0;
    // A folder that could not be read or entered: nothing in it or below it was worked in.
    // said: the run's end already said why (RunEnded).
    virtual void FolderFailed(const std::u16string& folderPath, Step step, uint32_t error, bool said) = 0;
    // A subfolder the walk does not go into: a link, another file system, or one that another
    // folder took the place of while the walk went through.
    virtual void LeftOut(const std::u16string& folderPath, Subfolder::Kind kind) = 0;
    // A stop was asked: the walk ends before this folder.
    virtual void StoppedBefore(const std::u16string& folderPath) = 0;
    // The playlist of a folder given's whole tree: saved, or not (with the system's code); in a
    // preview NotAsked, which is what it would be.
    virtual void TreePlaylist(const std::u16string& playlistPath, const std::u16string& folderPath,
                              PlaylistOutcome outcome, uint32_t error) = 0;
    // The one sync that makes a folder given's runs durable (its tree's) failed.
    virtual void TreeNotDurable(const std::u16string& folderPath, uint32_t error) = 0;
    // A folder given (and, recursive, everything below it) held no music files.
    virtual void NoMusicIn(const WalkRoot& root) = 0;
    // An album shuffle's folder given held no subfolders to rename, nor did any below it.
    virtual void NoSubfoldersIn(const WalkRoot& root) = 0;
};

// What the walk did, as its summary tells.
struct WalkOutcome {
    bool nothingToUndo = false;  // an undo found no run to take back: nothing was done
    uint64_t files = 0;     // done (or, in a preview, to be done)
    uint64_t errors = 0;    // files that failed, and folders that failed as a whole
    uint32_t folders = 0;   // folders worked in
    bool interrupted = false;
    bool failedFiles = false, endedBadly = false;
    uint32_t noOrderKept = 0;  // folders whose file system keeps no entry order (a reorder did nothing)
    uint32_t foldersLeft = 0;  // folders whose subfolders a reorder left in their order
    uint64_t albums = 0;       // subfolders an album shuffle met (renamed or not)
    uint32_t albumsLeft = 0;   // folders whose subfolders an album shuffle left under their names (FUSE)
    uint32_t keptOlder = 0;    // folders of an undo whose last run came before the one taken back
    uint64_t kept = 0, notKept = 0;  // an undo's failed records that stay in the journals, and the others
};

// roots: the folders given, each once (DistinctRoots). host: the report of each folder's run.
WalkOutcome WalkFolders(const RunRequest& request, const std::vector<WalkRoot>& roots, const RunHost& host,
                        WalkReport& report);
