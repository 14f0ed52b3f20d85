// The program's own files in the run's folder on POSIX: the journal and its copies are opened by
// their bare names only as regular files of one link, never through a link and never waiting
// on a FIFO; members are told for regular files without following links.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix_names.h"

namespace platform {

namespace {

bool IsOwnFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1; }

}  // namespace

namespace {

// A regular file of one link at path (which may lie in a subfolder), opened without following
// a link or waiting on a FIFO.
FileHandle OpenOwnPath(const Char* name, OwnFileAccess access) {
    SystemName path;
    if (!ToSystemName(name, &path)) return kInvalidFile;
    int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (access == OwnFileAccess::Read) flags |= O_RDONLY;
    else flags |= O_RDWR;
    if (access == OwnFileAccess::Create) flags |= O_CREAT | O_EXCL;
    int fd;
    do fd = open(path.bytes, flags, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A link, a folder or a FIFO without a reader under the name: not the program's file.
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO) errno = int(kErrorNotOwnFile);
        return kInvalidFile;
    }
    struct stat st;
    int error = 0;
    if (fstat(fd, &st) != 0) error = errno;
    else if (!IsOwnFile(st)) error = int(kErrorNotOwnFile);
    if (error != 0) {
        close(fd);
        errno = error;
        return kInvalidFile;
    }
    // Reads and writes wait as for any file again.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

FileHandle OpenOwnFile(const Char* name, OwnFileAccess access) {
    if (!IsBareName(name)) {
        errno = int(kErrorNotOwnFile);
        return kInvalidFile;
    }
    return OpenOwnPath(name, access);
}

FileHandle ReopenForReading(FileHandle file) {
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", int(file));
    int fd;
    do fd = open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return kInvalidFile;
    // The same file it must be, whatever /proc holds.
    struct stat a, b;
    if (fstat(fd, &a) != 0 || fstat(int(file), &b) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino) {
        close(fd);
        errno = int(kErrorNotOwnFile);
        return kInvalidFile;
    }
    return fd;
}

bool FileLength(FileHandle file, uint64_t* length) {
    struct stat st;
    if (fstat(int(file), &st) != 0) return false;
    *length = uint64_t(st.st_size);
    return true;
}

bool TruncateFile(FileHandle file, uint64_t length) {
    int result;
    do result = ftruncate(int(file), off_t(length));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool IsBareName(const Char* name) {
    if (name[0] == 0) return false;
    if (name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0))) return false;
    for (const Char* at = name; *at; ++at)
        if (*at == u'/') return false;
    return true;
}

Member MemberKind(const Char* name) {
    SystemName path;
    struct stat st;
    if (!ToSystemName(name, &path) || lstat(path.bytes, &st) != 0) return Member::None;
    if (S_ISREG(st.st_mode)) return Member::File;
    if (S_ISLNK(st.st_mode)) return Member::Link;
    return S_ISDIR(st.st_mode) ? Member::Folder : Member::Other;
}

namespace {

// SipHash-2-4 of text under a 128-bit key: a keyed hash that nobody without the key can compute.
uint64_t Rotate(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

void SipRound(uint64_t v[4]) {
    v[0] += v[1]; v[1] = Rotate(v[1], 13); v[1] ^= v[0]; v[0] = Rotate(v[0], 32);
    v[2] += v[3]; v[3] = Rotate(v[3], 16); v[3] ^= v[2];
    v[0] += v[3]; v[3] = Rotate(v[3], 21); v[3] ^= v[0];
    v[2] += v[1]; v[1] = Rotate(v[1], 17); v[1] ^= v[2]; v[2] = Rotate(v[2], 32);
}

uint64_t SipHash(const uint64_t key[2], const char* text) {
    uint64_t v[4] = {key[0] ^ 0x736f6d6570736575ull, key[1] ^ 0x646f72616e646f6dull, key[0] ^ 0x6c7967656e657261ull,
                     key[1] ^ 0x7465646279746573ull};
    const size_t length = strlen(text);
    uint64_t word = 0;
    size_t k = 0;
    for (; k < length; ++k) {
        word |= uint64_t(uint8_t(text[k])) << (8 * (k % 8));
        if (k % 8 == 7) {
            v[3] ^= word;
            SipRound(v);
            SipRound(v);
            v[0] ^= word;
            word = 0;
        }
    }
    word |= uint64_t(length & 0xFF) << 56;
    v[3] ^= word;
    SipRound(v);
    SipRound(v);
    v[0] ^= word;
    v[2] ^= 0xFF;
    for (int round = 0; round < 4; ++round) SipRound(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
}

// The key that dates this machine's reservations: its machine id, which the program never writes
// into a folder, so that a journal and an empty file that someone else prepared (a mark and a
// date of their choosing) never pass for a reservation of the program's. Where the system has
// none, the id of the kernel's boot: a reservation left before a restart is then no longer told
// for the program's own, and stays. Without either there is no key, and no proof.
struct ReservationKey {
    bool known = false;
    uint64_t words[2] = {};
};

bool ReadKey(const char* path, ReservationKey* key) {
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    char text[64] = {};
    ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    uint32_t digits = 0;
    for (ssize_t k = 0; k < got && digits < 32; ++k) {
        const char c = text[k];
        const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (value < 0) continue;  // the dashes of a boot id
        key->words[digits / 16] = key->words[digits / 16] << 4 | uint64_t(value);
        ++digits;
    }
    key->known = digits == 32;
    return key->known;
}

const ReservationKey& Key() {
    static const ReservationKey key = [] {
        ReservationKey read;
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id", "/proc/sys/kernel/random/boot_id"}) {
            read = ReservationKey{};
            if (ReadKey(path, &read)) break;
        }
        return read;
    }();
    return key;
}

}  // namespace

PreciseTime ReservationTime(const char* mark) {
    // An even second from 2000-01-01 on, which FAT keeps: of the mark's keyed hash, or, without a
    // key, of its FNV-1a (such a reservation is never told for the program's own).
    uint64_t hash = 14695981039346656037ull;
    if (Key().known) {
        hash = SipHash(Key().words, mark);
    } else {
        for (const char* at = mark; *at; ++at) hash = (hash ^ uint8_t(*at)) * 1099511628211ull;
    }
    return PreciseTime{946684800 + int64_t(hash % (uint64_t(1) << 28)) * 2, 0};
}

bool IsReservation(const Char* name, const char* mark) {
    if (!*mark || !Key().known) return false;
    FileHandle file = OpenOwnPath(name, OwnFileAccess::Read);
    if (file == kInvalidFile) return false;
    struct stat st;
    bool reservation = fstat(int(file), &st) == 0 && st.st_size == 0 && st.st_mtim.tv_sec == ReservationTime(mark).seconds;
    Close(file);
    return reservation;
}

}  // namespace platform
