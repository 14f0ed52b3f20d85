// Folders on Windows: made and removed, opened (a subfolder by the path of the open folder it is
// in, never through a link or a junction), what tells one from another, what their volume does
// with entries, and the folder a run holds: its lock and its sync.
#include <windows.h>

#include <utility>

#include "platform/platform.h"
#include "platform/wide_text_win32.h"
#include "platform/win32_folders.h"
#include "platform/win32_handles.h"

namespace platform {

bool MakeFolder(const Char* path) { return CreateDirectoryW(W(path), nullptr) != 0; }

bool RemoveFolder(const Char* path) { return RemoveDirectoryW(W(path)) != 0; }

namespace {

// What the folder open as handle is; false with kErrorSymbolicLink for a link or a junction, or
// ERROR_DIRECTORY for anything but a folder.
bool IdentityOf(HANDLE folder, FolderIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(folder, &info)) return false;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && LeadsElsewhere(folder)) {
        ::SetLastError(kErrorSymbolicLink);
        return false;
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::SetLastError(ERROR_DIRECTORY);
        return false;
    }
    identity->volume = info.dwVolumeSerialNumber;
    identity->mount = 0;
    identity->file = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

// Opens the folder at path (a full path that ends with the separator) with the flags given
// (FILE_FLAG_OPEN_REPARSE_POINT: a link or a junction there is opened as what it is, and refused,
// never followed); identity receives what was opened.
FolderHandle OpenFolderAt(const Char* path, DWORD flags, FolderIdentity* identity) {
    OwnedHandle handle(CreateFileW(W(path), FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY | FILE_TRAVERSE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
    if (!handle.IsOpen() || !IdentityOf(handle.get(), identity)) return kNoFolder;
    OpenedFolder* folder = new OpenedFolder{std::move(handle), {}};
    lstrcpynW(W(folder->path), W(path), kPathCapacity);
    return reinterpret_cast<FolderHandle>(folder);
}

// The path of the member name of the open folder, with a closing separator; false when it does
// not fit.
bool MemberPath(FolderHandle parent, const Char* name, Char* path) {
    if (!IsBareName(name)) {
        ::SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    const uint32_t folder = uint32_t(lstrlenW(W(Opened(parent)->path))), length = uint32_t(lstrlenW(W(name)));
    if (folder + length + 2 > kPathCapacity) {
        ::SetLastError(kErrorNameTooLong);
        return false;
    }
    lstrcpyW(W(path), W(Opened(parent)->path));
    lstrcpyW(W(path + folder), W(name));
    path[folder + length] = u'\\';
    path[folder + length + 1] = 0;
    return true;
}

}  // namespace

FolderHandle OpenFolder(const Char* path) {
    Char folder[kPathCapacity];
    const uint32_t length = uint32_t(lstrlenW(W(path)));
    if (length == 0 || length + 2 > kPathCapacity) {
        ::SetLastError(length ? kErrorNameTooLong : ERROR_PATH_NOT_FOUND);
        return kNoFolder;
    }
    lstrcpyW(W(folder), W(path));
    if (folder[length - 1] != u'\\') {
        folder[length] = u'\\';
        folder[length + 1] = 0;
    }
    // The folder a user named: a junction on the way, or the folder's own, leads where it leads.
    FolderIdentity identity;
    return OpenFolderAt(folder, 0, &identity);
}

FolderHandle OpenSubfolder(FolderHandle parent, const Char* name, FolderIdentity* identity) {
    // The parent is held open without sharing deletion, so its path names it still.
    Char path[kPathCapacity];
    if (!MemberPath(parent, name, path)) return kNoFolder;
    return OpenFolderAt(path, FILE_FLAG_OPEN_REPARSE_POINT, identity);
}

bool ReadFolderIdentity(FolderHandle folder, FolderIdentity* identity) {
    return IdentityOf(Opened(folder)->handle.get(), identity);
}

bool ReadSubfolderIdentity(FolderHandle parent, const Char* name, FolderIdentity* identity) {
    Char path[kPathCapacity];
    return MemberPath(parent, name, path) && ReadFolderIdentity(path, identity);
}

void CloseFolder(FolderHandle folder) {
    if (folder != kNoFolder) delete Opened(folder);
}

bool IsReadOnlyFolder(FolderHandle folder) {
    DWORD flags = 0;
    return GetVolumeInformationByHandleW(Opened(folder)->handle.get(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_READ_ONLY_VOLUME);
}

bool KeepsEntryOrder(FolderHandle folder) {
    // Asked of the folder's own handle: a look at its volume by the root's path makes Wine wait
    // for ever on some drives.
    WCHAR name[MAX_PATH];
    if (!GetVolumeInformationByHandleW(Opened(folder)->handle.get(), nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH))
        return false;
    return lstrcmpiW(name, L"FAT") == 0 || lstrcmpiW(name, L"FAT32") == 0 || lstrcmpiW(name, L"exFAT") == 0;
}

bool ReadFolderIdentity(const Char* path, FolderIdentity* identity) {
    // The folder itself, not where a junction or a link leads; closed again at once (a handle of a
    // folder held open makes Wine wait for ever on a look at its volume).
    OwnedHandle folder(CreateFileW(W(path), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                   nullptr));
    return folder.IsOpen() && IdentityOf(folder.get(), identity);
}

// The system's own FAT and exFAT drivers move a folder as one entry, with its files.
FolderMoves HowFoldersMove(FolderHandle) { return FolderMoves::IntoSubfolder; }
bool FileFlushTearsFolder(FolderHandle) { return false; }
EntrySetLayout EntrySets(FolderHandle) { return EntrySetLayout{}; }
uint32_t FixedFolderEntries(FolderHandle) { return 0; }

bool HoldFolder(FolderHandle folder, FolderHold* hold) {
    // The lock is named by the folder's volume and file id, which every path to it shares; its
    // path, which the folder held open keeps, serves the syncs.
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(Opened(folder)->handle.get(), &info)) return false;
    WCHAR name[64];
    wsprintfW(name, L"Local\\korvane-folder-%08lX-%08lX%08lX", info.dwVolumeSerialNumber, info.nFileIndexHigh,
              info.nFileIndexLow);
    OwnedHandle mutex(CreateMutexW(nullptr, FALSE, name));
    // A mutex whose owner ended without letting go is taken over (WAIT_ABANDONED).
    DWORD waited = mutex.IsOpen() ? WaitForSingleObject(mutex.get(), 0) : WAIT_FAILED;
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        if (waited == WAIT_TIMEOUT) ::SetLastError(kErrorFolderBusy);
        return false;
    }
    hold->lock = reinterpret_cast<intptr_t>(mutex.Release());
    lstrcpynW(W(hold->path), W(Opened(folder)->path), kPathCapacity);
    return true;
}

const bool kSyncCoversFileSystem = false;

bool SyncFolder(const FolderHold& hold, FileHandle open) {
    // The open file's flush, then the folder's, which writes its entries (and on FAT the
    // allocation table); where the system does not flush a folder, the files' own flushes have
    // to do.
    if (hold.lock == -1) return true;
    if (open != kInvalidFile && !FlushFileBuffers(ToHandle(open))) return false;
    // The folder itself, opened as a folder and shared for every use.
    OwnedHandle folder(CreateFileW(W(hold.path), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.IsOpen()) return true;
    if (FlushFileBuffers(folder.get())) return true;
    const DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_HANDLE;
}

// Windows' FAT makes a rename's new entry as a copy of the old one, its first cluster with it.
bool RenameLeavesEntryEmpty(FolderHandle) { return false; }
bool WriteOutFolder(const FolderHold&) { return true; }

void ReleaseFolder(FolderHold* hold) {
    if (hold->lock != -1) {
        OwnedHandle mutex(reinterpret_cast<HANDLE>(hold->lock));
        ReleaseMutex(mutex.get());
    }
    hold->lock = hold->folder = -1;
}

}  // namespace platform
