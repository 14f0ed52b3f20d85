#include "tags/buffered_file.h"

#include <cstdint>
#include <cstring>

namespace {

BufferedFile& Buffered(void* self) { return *static_cast<BufferedFile*>(self); }

// Reads from the system at the readers' position, moving the system's pointer only when it
// stands elsewhere.
int32_t ReadFromSystem(BufferedFile& file, uint8_t* buffer, uint32_t count) {
    if (file.systemPosition != file.position) {
        if (platform::Seek(file.handle, file.position, platform::SeekOrigin::Start) != file.position) return -1;
        file.systemPosition = file.position;
    }
    int32_t got = platform::Read(file.handle, buffer, count);
    if (got > 0) file.systemPosition += got;
    return got;
}

int32_t ReadBuffered(void* self, void* buffer, uint32_t count) {
    BufferedFile& file = Buffered(self);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t served = 0;
    if (file.position < int64_t(file.headLength)) {
        uint32_t available = file.headLength - uint32_t(file.position);
        served = count < available ? count : available;
        std::memcpy(out, file.head + file.position, served);
        file.position += served;
        if (served == count) return int32_t(served);
    }
    // A head shorter than its buffer is the whole file: nothing lies past it.
    if (file.headLength < sizeof file.head) return int32_t(served);
    int32_t got = ReadFromSystem(file, out + served, count - served);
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

bool StartBufferedFile(platform::FileHandle handle, BufferedFile* file, TagFile* view) {
    file->handle = handle;
    file->position = 0;
    int32_t got = platform::Read(handle, file->head, sizeof file->head);
    if (got < 0) return false;
    file->headLength = uint32_t(got);
    file->systemPosition = got;
    // A read that stops short of the buffer has met the end of the file.
    file->size = file->headLength;
    if (file->headLength == sizeof file->head) {
        int64_t end = platform::Seek(handle, 0, platform::SeekOrigin::End);
        if (end < 0) return false;
        file->size = uint64_t(end);
        file->systemPosition = end;
    }
    *view = TagFile{&kBufferedOps, file, file->size};
    return true;
}
