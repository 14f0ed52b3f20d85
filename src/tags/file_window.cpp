#include "tags/file_window.h"

#include <cstring>
#include <new>

FileWindow::FileWindow(TagFile& tagFile) : file(tagFile), bytes(new (std::nothrow) uint8_t[kWindowSize]) {}

namespace {

// Bytes kept before the place a refill is for, so that a parse may look back over a header.
constexpr uint32_t kKeptBehind = 64;

bool SeekFile(FileWindow& window, uint64_t offset) {
    int64_t at = offset <= uint64_t(INT64_MAX) ? FileSeek(window.file, int64_t(offset), platform::SeekOrigin::Start) : -1;
    window.filePosition = at < 0 ? UINT64_MAX : uint64_t(at);
    return at >= 0;
}

}  // namespace

bool SeekTo(FileWindow& window, uint64_t offset) {
    if (!SeekFile(window, offset) || window.filePosition != offset) return false;
    window.position = offset;
    return true;
}

bool SeekBy(FileWindow& window, uint64_t distance) {
    return distance <= UINT64_MAX - window.position && SeekTo(window, window.position + distance);
}

bool TakeFilePosition(FileWindow& window) {
    int64_t at = FileSeek(window.file, 0, platform::SeekOrigin::Current);
    if (at < 0) return false;
    window.position = window.filePosition = uint64_t(at);
    return true;
}

int32_t FillWindow(FileWindow& window, uint64_t offset, uint32_t wanted) {
    if (!window.bytes) return -1;
    if (wanted > kWindowSize) wanted = kWindowSize;
    const uint64_t end = window.start + window.length;
    if (offset >= window.start && offset <= end) {
        // The window moves on: the bytes from a little before offset stay, the rest is read after them.
        uint64_t keepFrom = offset - window.start > kKeptBehind ? offset - kKeptBehind : window.start;
        window.length = uint32_t(end - keepFrom);
        std::memmove(window.bytes.get(), window.bytes.get() + (keepFrom - window.start), window.length);
        window.start = keepFrom;
    } else {
        window.start = offset;
        window.length = 0;
    }
    const uint32_t have = uint32_t(window.start + window.length - offset);
    const uint64_t readAt = window.start + window.length;
    uint32_t asked = wanted - (have < wanted ? have : wanted);
    if (asked > kWindowSize - window.length) asked = kWindowSize - window.length;
    if (asked == 0 || readAt >= window.fileEnd) return int32_t(have);
    int32_t got = -1;
    if (window.filePosition == readAt || SeekFile(window, readAt)) {
        got = FileRead(window.file, window.bytes.get() + window.length, asked);
    }
    if (got < 0) {
        window.filePosition = UINT64_MAX;
        window.fileEnd = readAt;
        return have ? int32_t(have) : -1;
    }
    window.length += uint32_t(got);
    window.filePosition = readAt + uint32_t(got);
    if (uint32_t(got) < asked) window.fileEnd = window.filePosition;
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
