// Folders on POSIX: made and removed, opened (a subfolder through the folder it is in, never
// through a link), what tells one from another, and what their file system does with entries:
// whether it keeps them in the order they were written, and moves folders.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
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

int ReadableFolder(FolderHandle folder) {
    // The descriptor of the folder itself, opened again for reading: it needs the right to read
    // the folder, not to enter it. Without /proc, through the folder's own ".".
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", int(folder));
    int fd;
    do fd = open(self, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOENT) {
        do fd = openat(int(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
    }
    return fd;
}

bool HoldFolder(FolderHandle folder, FolderHold* hold) {
    // A descriptor of its own of the very folder open (not its path looked up again), which the
    // lock lies on, so that it needs no file of its own and goes with the process however that
    // ends.
    int fd = ReadableFolder(folder);
    if (fd < 0) return false;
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

// The fields of a mount table line: "id parent major:minor root point options [optional
// fields...] - type source ...". False for a line of another form.
bool MountLine(const char* line, unsigned long long* id, std::string* point, std::string* type) {
    char pointField[2048], typeField[256];
    if (sscanf(line, "%llu %*s %*s %*s %2047s", id, pointField) != 2) return false;
    const char* dash = strstr(line, " - ");
    if (!dash || sscanf(dash + 3, "%255s", typeField) != 1) return false;
    *point = Unescape(pointField);
    *type = typeField;
    return true;
}

// The type of the file system that holds the open folder, from the mount table: the mount of the
// folder's own mount id, or (where the system tells no mount id) the mount whose point is the
// longest start of the path the folder has now. Empty when unknown.
std::string FileSystemType(FolderHandle folder) {
    struct statx st;
    const bool knowsMount = statx(int(folder), "", AT_EMPTY_PATH, STATX_MNT_ID, &st) == 0 && (st.stx_mask & STATX_MNT_ID);
    char real[PATH_MAX] = {};
    if (!knowsMount) {
        char self[64];
        snprintf(self, sizeof self, "/proc/self/fd/%d", int(folder));
        ssize_t length = readlink(self, real, sizeof real - 1);
        if (length <= 0) return std::string();
        real[length] = 0;
    }
    FILE* info = fopen("/proc/self/mountinfo", "re");
    if (!info) return std::string();
    std::string best, bestType;
    char line[4096];
    while (fgets(line, sizeof line, info)) {
        unsigned long long id = 0;
        std::string point, type;
        if (!MountLine(line, &id, &point, &type)) continue;
        if (knowsMount) {
            if (id != st.stx_mnt_id) continue;
            bestType = type;
            break;
        }
        if (IsUnder(real, point) && point.size() >= best.size()) {
            best = point;
            bestType = type;
        }
    }
    fclose(info);
    return bestType;
}

bool IdentityOf(const struct statx& st, FolderIdentity* identity) {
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

constexpr unsigned kIdentityFields = STATX_TYPE | STATX_INO | STATX_MNT_ID;

}  // namespace

bool KeepsEntryOrder(FolderHandle folder) { return KeepsOrder(FileSystemType(folder)); }

bool RenameLeavesEntryEmpty(FolderHandle folder) {
    // vfat_rename makes the new entry with cluster 0 and size 0 and only marks the inode dirty;
    // fat_write_inode writes the start and the size into it later. exFAT copies both into the
    // new entry set at once; fusefat writes the image itself.
    const std::string type = FileSystemType(folder);
    return type == "vfat" || type == "msdos";
}

bool FileFlushTearsFolder(FolderHandle folder) {
    // fat_file_fsync writes the file's own entry block (with neighbours renamed moments ago and
    // not yet written) and exfat_file_fsync the whole block device, before the inodes.
    const std::string type = FileSystemType(folder);
    return type == "vfat" || type == "msdos" || type == "exfat";
}

FolderMoves HowFoldersMove(FolderHandle folder) {
    const std::string type = FileSystemType(folder);
    if (type.empty() || type.compare(0, 4, "fuse") == 0) return FolderMoves::Never;
    // vfat_rename into another folder rewrites the moved folder's ".." in its own first cluster
    // and makes its new entry with cluster 0: no order of syncs makes that one step.
    return type == "vfat" || type == "msdos" ? FolderMoves::WithinFolder : FolderMoves::IntoSubfolder;
}

EntrySetLayout EntrySets(FolderHandle folder) {
    struct statfs fs;
    if (FileSystemType(folder) != "exfat" || fstatfs(int(folder), &fs) != 0) return EntrySetLayout{};
    // The kernel writes a folder's entries through the block device's page cache, a page in one
    // request; exfat_zeroed_cluster zeroes a cluster the folder grows by in the cache alone.
    const uint32_t page = uint32_t(sysconf(_SC_PAGESIZE));
    const uint32_t cluster = uint32_t(fs.f_bsize);
    return EntrySetLayout{32, cluster < page ? cluster : page, cluster};
}

uint32_t FixedFolderEntries(FolderHandle folder) {
    const std::string type = FileSystemType(folder);
    if (type != "vfat" && type != "msdos") return 0;
    // Only a mount's root folder: the kernel gives a FAT12 or FAT16 root the size of its fixed
    // area (fat_read_root), and a FAT32 one, whose clusters grow as it needs, has more clusters
    // than FAT16 could count.
    struct statx st;
    struct statfs fs;
    if (statx(int(folder), "", AT_EMPTY_PATH, STATX_SIZE, &st) != 0 || !(st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) ||
        !(st.stx_attributes & STATX_ATTR_MOUNT_ROOT) || fstatfs(int(folder), &fs) != 0 || fs.f_blocks >= 65525)
        return 0;
    return uint32_t(st.stx_size / 32);
}

// An open folder is a descriptor of O_PATH: it asks no right of the folder itself, so that one
// that cannot be read and one that cannot be entered fail each at its own step.
bool IsReadOnlyFolder(FolderHandle folder) {
    struct statvfs fs;
    if (fstatvfs(int(folder), &fs) == 0 && (fs.f_flag & ST_RDONLY)) return true;
    // Its entries are changed with the right to write it and to look names up in it.
    return faccessat(int(folder), ".", W_OK | X_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS);
}

FolderHandle OpenFolder(const Char* path) {
    SystemName name;
    if (!ToSystemName(path, &name)) return kNoFolder;
    int fd;
    do fd = open(name.bytes, O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoFolder : fd;
}

FolderHandle OpenSubfolder(FolderHandle parent, const Char* name, FolderIdentity* identity) {
    SystemName member;
    if (!IsBareName(name)) {
        errno = EINVAL;
        return kNoFolder;
    }
    if (!ToSystemName(name, &member)) return kNoFolder;
    // Looked up in the open folder itself, and never through a link: what is opened is a folder
    // that stands in it under that name at this moment.
    int fd;
    do fd = openat(int(parent), member.bytes, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A link there at the moment of the open (the system says ELOOP, or ENOTDIR with
        // O_DIRECTORY), whatever stands there now: a folder is there now only when another
        // process swaps it for a link and back.
        struct stat st;
        if (errno == ELOOP ||
            (errno == ENOTDIR && fstatat(int(parent), member.bytes, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
             (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode))))
            errno = int(kErrorSymbolicLink);
        return kNoFolder;
    }
    if (!ReadFolderIdentity(fd, identity)) {
        int error = errno;
        close(fd);
        errno = error;
        return kNoFolder;
    }
    return fd;
}

bool ReadFolderIdentity(FolderHandle folder, FolderIdentity* identity) {
    struct statx st;
    if (statx(int(folder), "", AT_EMPTY_PATH, kIdentityFields, &st) != 0) return false;
    return IdentityOf(st, identity);
}

bool ReadSubfolderIdentity(FolderHandle parent, const Char* name, FolderIdentity* identity) {
    SystemName member;
    if (!IsBareName(name)) {
        errno = EINVAL;
        return false;
    }
    struct statx st;
    if (!ToSystemName(name, &member) || statx(int(parent), member.bytes, AT_SYMLINK_NOFOLLOW, kIdentityFields, &st) != 0)
        return false;
    return IdentityOf(st, identity);
}

void CloseFolder(FolderHandle folder) {
    if (folder != kNoFolder) close(int(folder));
}

bool ReadFolderIdentity(const Char* path, FolderIdentity* identity) {
    SystemName name;
    if (!ToSystemName(path, &name)) return false;
    // A closing slash would have a link to a folder followed.
    size_t length = strlen(name.bytes);
    while (length > 1 && name.bytes[length - 1] == '/') name.bytes[--length] = 0;
    struct statx st;
    if (statx(AT_FDCWD, name.bytes, AT_SYMLINK_NOFOLLOW, kIdentityFields, &st) != 0) return false;
    return IdentityOf(st, identity);
}

}  // namespace platform
