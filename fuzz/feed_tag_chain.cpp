#include "feed_tag_chain.h"

#include <cstring>
#include <string>

#include "memory_file.h"
#include "tags/asf.h"

namespace {

bool IsAsfStart(const uint8_t* data, size_t size) {
    return size >= 4 && std::memcmp(data, kAsfHeaderObjectId, 4) == 0;
}

}  // namespace

void FeedTagChain(const uint8_t* data, size_t size, const Char* scratchPath, TagFieldSet* fields) {
    MemoryFile memory(std::string(reinterpret_cast<const char*>(data), size));
    if (IsAsfStart(data, size)) {
        platform::OwnedFile scratch(platform::CreateForWriting(scratchPath));
        if (scratch.IsOpen()) {
            if (size > 0) platform::Write(scratch.get(), data, uint32_t(size));
            memory.file.path = scratchPath;
        }
    }
    ReadTagsFromFile(memory.file, fields);
}
