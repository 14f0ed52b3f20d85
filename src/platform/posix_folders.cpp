// Folders on POSIX: made and removed, what tells one from another, and what their file system
// does with entries: whether it keeps them in the order they were written, and moves folders.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "platform/posix_names.h"

namespace platform {

namespace {

// mountinfo writes space, tab, newline and backslash as three octal digits after a backslash.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && field.size() - i > 3) {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool IsUnder(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/") return true;
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// FAT and exFAT, by the kernel's drivers or through FUSE (fuse.fusefat, fuse.exfat...).
bool KeepsOrder(const std::string& type) {
    if (type == "vfat" || type == "msdos" || type == "exfat") return true;
    return type.compare(0, 4, "fuse") == 0 && type.find("fat") != std::string::npos;
}

}  // namespace

bool MakeFolder(const Char* path) {
    SystemName name;
    return ToSystemName(path, &name) && mkdir(name.bytes, 0700) == 0;
}

bool RemoveFolder(const Char* path) {
    SystemName name;
    return ToSystemName(path, &name) && rmdir(name.bytes) == 0;
}

bool HoldFolder(const Char* folderPath, FolderHold* hold) {
    SystemName name;
    if (!ToSystemName(folderPath, &name)) return false;
    int fd;
    do fd = open(name.bytes, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    // The lock lies on the folder itself, so that it needs no file of its own and goes with
    // the process however that ends.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno == EWOULDBLOCK ? int(kErrorFolderBusy) : errno;
        close(fd);
        errno = error;
        return false;
    }
    hold->lock = fd;
    hold->folder = fd;
    return true;
}

const bool kSyncCoversFileSystem = true;

bool SyncFolder(const FolderHold& hold, FileHandle) {
    if (hold.folder < 0) return true;
    // syncfs writes every dirty inode and buffer of the file system, the files the run writes
    // too: a renamed file's directory entry then holds its data (FAT writes the start cluster and
    // size of a rename's new entry only with the inode). The folder's own fsync follows: it has
    // the device flush its write cache, which syncfs alone does not ask for.
    if (syncfs(int(hold.folder)) != 0) return false;
    return fsync(int(hold.folder)) == 0 || errno == EINVAL || errno == EROFS;
}

bool WriteOutFolder(const FolderHold& hold) { return hold.folder < 0 || syncfs(int(hold.folder)) == 0; }

void ReleaseFolder(FolderHold* hold) {
    if (hold->lock >= 0) close(int(hold->lock));
    hold->lock = hold->folder = -1;
}

namespace {

// The mount that holds a folder: its file system's type and its mount point, and the folder's
// own real path; empty when unknown.
struct MountOf {
    std::string type;
    std::string point;
    std::string folder;
};

MountOf FindMount(const Char* folderPath) {
    SystemName name;
    char real[PATH_MAX];
    if (!ToSystemName(folderPath, &name) || !realpath(name.bytes, real)) return MountOf{};
    FILE* info = fopen("/proc/self/mountinfo", "re");
    if (!info) return MountOf{};
    // The mount whose point is the longest start of the folder's path holds it.
    std::string best, bestType;
    char line[4096];
    while (fgets(line, sizeof line, info)) {
        char point[2048], type[256];
        // id parent major:minor root point options [optional fields...] - type source ...
        if (sscanf(line, "%*s %*s %*s %*s %2047s", point) != 1) continue;
        const char* dash = strstr(line, " - ");
        if (!dash || sscanf(dash + 3, "%255s", type) != 1) continue;
        std::string mountPoint = Unescape(point);
        if (IsUnder(real, mountPoint) && mountPoint.size() >= best.size()) {
            best = mountPoint;
            bestType = type;
        }
    }
    fclose(info);
    return MountOf{bestType, best, real};
}

// The type of the file system that holds the folder, from the mount table; empty when unknown.
std::string FileSystemType(const Char* folderPath) { return FindMount(folderPath).type; }

}  // namespace

bool KeepsEntryOrder(const Char* folderPath) { return KeepsOrder(FileSystemType(folderPath)); }

bool RenameLeavesEntryEmpty(const Char* folderPath) {
    // vfat_rename makes the new entry with cluster 0 and size 0 and only marks the inode dirty;
    // fat_write_inode writes the start and the size into it later. exFAT copies both into the
    // new entry set at once; fusefat writes the image itself.
    const std::string type = FileSystemType(folderPath);
    return type == "vfat" || type == "msdos";
}

bool FileFlushTearsFolder(const Char* folderPath) {
    // fat_file_fsync writes the file's own entry block (with neighbours renamed moments ago and
    // not yet written) and exfat_file_fsync the whole block device, before the inodes.
    const std::string type = FileSystemType(folderPath);
    return type == "vfat" || type == "msdos" || type == "exfat";
}

FolderMoves HowFoldersMove(const Char* folderPath) {
    const std::string type = FileSystemType(folderPath);
    if (type.empty() || type.compare(0, 4, "fuse") == 0) return FolderMoves::Never;
    // vfat_rename into another folder rewrites the moved folder's ".." in its own first cluster
    // and makes its new entry with cluster 0: no order of syncs makes that one step.
    return type == "vfat" || type == "msdos" ? FolderMoves::WithinFolder : FolderMoves::IntoSubfolder;
}

EntrySetLayout EntrySets(const Char* folderPath) {
    SystemName name;
    struct statfs fs;
    if (FileSystemType(folderPath) != "exfat" || !ToSystemName(folderPath, &name) || statfs(name.bytes, &fs) != 0)
        return EntrySetLayout{};
    // The kernel writes a folder's entries through the block device's page cache, a page in one
    // request; exfat_zeroed_cluster zeroes a cluster the folder grows by in the cache alone.
    const uint32_t page = uint32_t(sysconf(_SC_PAGESIZE));
    const uint32_t cluster = uint32_t(fs.f_bsize);
    return EntrySetLayout{32, cluster < page ? cluster : page, cluster};
}

uint32_t FixedFolderEntries(const Char* folderPath) {
    const MountOf mount = FindMount(folderPath);
    if ((mount.type != "vfat" && mount.type != "msdos") || mount.point != mount.folder) return 0;
    // The kernel gives a FAT12 or FAT16 root the size of its fixed area (fat_read_root), and a
    // FAT32 one, whose clusters grow as it needs, has more than FAT16 could count.
    SystemName name;
    struct statfs fs;
    struct stat st;
    if (!ToSystemName(folderPath, &name) || statfs(name.bytes, &fs) != 0 || stat(name.bytes, &st) != 0) return 0;
    if (fs.f_blocks >= 65525) return 0;
    return uint32_t(uint64_t(st.st_size) / 32);
}

bool ReadFolderIdentity(const Char* path, FolderIdentity* identity) {
    SystemName name;
    if (!ToSystemName(path, &name)) return false;
    // A closing slash would have a link to a folder followed.
    size_t length = strlen(name.bytes);
    while (length > 1 && name.bytes[length - 1] == '/') name.bytes[--length] = 0;
    struct statx st;
    if (statx(AT_FDCWD, name.bytes, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_MNT_ID, &st) != 0) return false;
    if (S_ISLNK(st.stx_mode)) {
        errno = int(kErrorSymbolicLink);
        return false;
    }
    if (!S_ISDIR(st.stx_mode)) {
        errno = ENOTDIR;
        return false;
    }
    identity->volume = uint64_t(st.stx_dev_major) << 32 | st.stx_dev_minor;
    identity->mount = (st.stx_mask & STATX_MNT_ID) ? st.stx_mnt_id : 0;
    identity->file = st.stx_ino;
    return true;
}

}  // namespace platform
