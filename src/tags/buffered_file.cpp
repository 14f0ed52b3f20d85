#include "tags/buffered_file.h"

#include <cstdint>
#include <cstring>

namespace {

BufferedFile& Buffered(void* self) { return *static_cast<BufferedFile*>(self); }

// Copies what `held` bytes from the file offset `start` hold of the read at the readers'
// position; the count copied, 0 when they hold nothing there.
uint32_t Serve(BufferedFile& file, const uint8_t* held, uint64_t start, uint32_t length, uint8_t* out,
               uint32_t count) {
    uint64_t at = uint64_t(file.position);
    if (at < start || at - start >= length) return 0;
    uint32_t available = length - uint32_t(at - start);
    uint32_t served = count < available ? count : available;
    std::memcpy(out, held + (at - start), served);
    file.position += served;
    return served;
}

// The tail, read once: the last kTailSize bytes of the file, or those after the head when the
// file is shorter. False when the read failed; it is tried again at the next read there.
bool FillTail(BufferedFile& file) {
    file.tailStart = file.size > kTailSize ? file.size - kTailSize : 0;
    if (file.tailStart < file.headLength) file.tailStart = file.headLength;
    int32_t got = platform::ReadAt(file.handle, file.tailStart, file.tail, uint32_t(file.size - file.tailStart));
    if (got < 0) return false;
    file.tailLength = got;
    return true;
}

int32_t ReadBuffered(void* self, void* buffer, uint32_t count) {
    BufferedFile& file = Buffered(self);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t served = Serve(file, file.head, 0, file.headLength, out, count);
    // A head shorter than its buffer is the whole file: nothing lies past it.
    if (served == count || file.headLength < sizeof file.head) return int32_t(served);
    const uint64_t at = uint64_t(file.position);
    const uint64_t tailFrom = file.size > kTailSize ? file.size - kTailSize : 0;
    if (at >= tailFrom && at >= file.headLength) {
        if (file.tailLength < 0 && !FillTail(file)) return served ? int32_t(served) : -1;
        // What the tail does not hold lies past the end of the file as it was read.
        return int32_t(served + Serve(file, file.tail, file.tailStart, uint32_t(file.tailLength), out + served,
                                      count - served));
    }
    int32_t got = platform::ReadAt(file.handle, at, out + served, count - served);
    if (got < 0) return served ? int32_t(served) : -1;
    file.position += got;
    return int32_t(served + uint32_t(got));
}

// The position moves without a system call; like the system's seek, a position before the
// start fails and one past the end is accepted.
int64_t SeekBuffered(void* self, int64_t offset, platform::SeekOrigin origin) {
    BufferedFile& file = Buffered(self);
    int64_t base = origin == platform::SeekOrigin::Start     ? 0
                   : origin == platform::SeekOrigin::Current ? file.position
                                                             : int64_t(file.size);
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
    file.position = base + offset;
    return file.position;
}

const TagFileOps kBufferedOps = {ReadBuffered, SeekBuffered};

}  // namespace

bool StartBufferedFile(platform::FileHandle handle, uint64_t size, BufferedFile* file, TagFile* view) {
    file->handle = handle;
    file->position = 0;
    file->tailLength = -1;
    file->tailStart = 0;
    int32_t got = platform::Read(handle, file->head, sizeof file->head);
    if (got < 0) return false;
    file->headLength = uint32_t(got);
    // A read that stops short of the buffer has met the end of the file.
    file->size = file->headLength;
    if (file->headLength == sizeof file->head && size > file->size) file->size = size;
    *view = TagFile{&kBufferedOps, file, file->size};
    return true;
}
