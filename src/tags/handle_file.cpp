/*
 * Serves TagFile reads from a platform handle: self points at the caller's handle, which is
 * dereferenced anew on each read and on close.
 */
#include "tags/handle_file.h"

namespace {

platform::FileHandle Handle(const void* self) { return *static_cast<const platform::FileHandle*>(self); }

int32_t ReadHandleAt(void* self, uint64_t offset, void* buffer, uint32_t count) {
    return platform::ReadAt(Handle(self), offset, buffer, count);
}

const TagFileOps kHandleOps = {ReadHandleAt, nullptr};

}  // namespace

TagFile HandleTagFile(const platform::FileHandle* handle, uint64_t size) {
    // The cast only fits the pointer to self; Handle reads it back as const.
    return TagFile{&kHandleOps, const_cast<platform::FileHandle*>(handle), size};
}

void CloseHandleTagFile(TagFile& file) { platform::Close(Handle(file.self)); }
