#include "tags/file_window.h"

#include <cstring>
#include <new>

FileWindow::FileWindow(TagFile& tagFile)
    : file(tagFile), bytes(new (std::nothrow) uint8_t[kWindowSize]), fileEnd(tagFile.size) {}

namespace {

// Bytes kept before the place a refill is for, so that a parse may look back over a header.
constexpr uint32_t kKeptBehind = 64;

}  // namespace

bool StartWindow(FileWindow& window) {
    int32_t got = FillWindow(window, 0, kHeadSize);
    if (got < 0) return false;
    // A read that stops short of what the open promised has met the end of the file.
    TagFile& file = window.file;
    if (uint32_t(got) < kHeadSize && uint32_t(got) < file.size) file.size = uint32_t(got);
    return true;
}

bool SeekTo(FileWindow& window, uint64_t offset) {
    // Like the system's seek: a position past the end is accepted, one before the start (a
    // negative offset, as the system takes it) is not.
    if (offset > uint64_t(INT64_MAX)) return false;
    const TagFileOps& ops = *window.file.ops;
    if (ops.canSeek && !ops.canSeek(window.file.self, offset)) return false;
    window.position = offset;
    return true;
}

bool SeekBy(FileWindow& window, uint64_t distance) {
    return distance <= UINT64_MAX - window.position && SeekTo(window, window.position + distance);
}

int32_t FillWindow(FileWindow& window, uint64_t offset, uint32_t wanted) {
    if (!window.bytes) return -1;
    if (wanted > kWindowSize) wanted = kWindowSize;
    const uint64_t end = window.start + window.length;
    // Past where the file ended (or failed) there is nothing to read, and the window keeps what it holds.
    if (offset >= window.fileEnd && (offset < window.start || offset > end)) return 0;
    if (offset >= window.start && offset <= end) {
        const uint32_t have = uint32_t(end - offset);
        // Nothing more to read: what the window holds stays, the file's head with it.
        if (have >= wanted || end >= window.fileEnd) return int32_t(have);
        // The window moves on only when the rest does not fit after what it holds: the bytes
        // from a little before offset stay, the rest is read after them.
        if (wanted - have > kWindowSize - window.length) {
            uint64_t keepFrom = offset - window.start > kKeptBehind ? offset - kKeptBehind : window.start;
            window.length = uint32_t(end - keepFrom);
            std::memmove(window.bytes.get(), window.bytes.get() + (keepFrom - window.start), window.length);
            window.start = keepFrom;
        }
    } else {
        window.start = offset;
        window.length = 0;
    }
    const uint32_t have = uint32_t(window.start + window.length - offset);
    const uint64_t readAt = window.start + window.length;
    uint32_t asked = wanted - (have < wanted ? have : wanted);
    if (asked > kWindowSize - window.length) asked = kWindowSize - window.length;
    if (asked == 0 || readAt >= window.fileEnd) return int32_t(have);
    if (asked > window.fileEnd - readAt) asked = uint32_t(window.fileEnd - readAt);
    int32_t got = ReadFileAt(window.file, readAt, window.bytes.get() + window.length, asked);
    if (got < 0) {
        window.fileEnd = readAt;
        return have ? int32_t(have) : -1;
    }
    window.length += uint32_t(got);
    if (uint32_t(got) < asked) window.fileEnd = readAt + uint32_t(got);
    return int32_t(have + uint32_t(got));
}

bool ReadThroughWindow(FileWindow& window, void* out, uint32_t count) {
    if (count == 0) return true;
    // A walk that moves on by less than a window at a time reads twice as far ahead each time,
    // up to a window; one that has jumped reads only what it asked for.
    bool onward = window.position >= window.start && window.position - window.start < uint64_t(window.length) + kWindowSize;
    uint32_t ahead = onward ? 2 * window.length : 0;
    if (ahead > kWindowSize) ahead = kWindowSize;
    if (count > kWindowSize || FillWindow(window, window.position, count > ahead ? count : ahead) < int32_t(count)) {
        return false;
    }
    const uint8_t* held = HeldBytes(window, window.position, count);
    std::memcpy(out, held, count);
    window.position += count;
    return true;
}

int32_t ReadUpTo(FileWindow& window, void* out, uint32_t count) {
    uint8_t* to = static_cast<uint8_t*>(out);
    uint32_t done = 0;
    while (done < count) {
        // What the window holds from where the reader stands is served first; only past it is
        // the window filled.
        const uint64_t at = window.position;
        uint32_t held = at >= window.start && at - window.start < window.length ? uint32_t(window.start + window.length - at) : 0;
        if (held == 0) {
            int32_t got = FillWindow(window, at, count - done);
            if (got <= 0) return done == 0 && got < 0 ? -1 : int32_t(done);
            held = uint32_t(got);
        }
        uint32_t n = count - done < held ? count - done : held;
        std::memcpy(to + done, HeldBytes(window, at, n), n);
        window.position += n;
        done += n;
    }
    return int32_t(done);
}
