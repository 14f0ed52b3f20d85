// Feeds hostile bytes to the whole probe chain through a file in memory. Bytes that the WMA
// probe claims are also written to a scratch file, since that reader opens the file by its path.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "memory_file.h"
#include "tags/tag_fields.h"

namespace {

// One scratch file per process, so that parallel fuzzing jobs do not share it.
const std::string kScratch = "/tmp/korvane-fuzz-" + std::to_string(getpid()) + ".wma";

void PointTagFilePathAt(const std::string& bytes) {
    TagFilePath[0] = 0;
    if (bytes.compare(0, 4, "\x30\x26\xB2\x75") != 0) return;
    if (std::FILE* out = std::fopen(kScratch.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        std::u16string path(kScratch.begin(), kScratch.end());
        platform::FullPath(path.c_str(), TagFilePath, platform::kPathCapacity);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFile memory(std::string(reinterpret_cast<const char*>(data), size));
    PointTagFilePathAt(memory.bytes);
    ReadTagsFromFile(memory.file);
    return 0;
}
