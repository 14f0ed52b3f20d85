// Feeds hostile bytes to the whole probe chain through a file in memory.
#include <unistd.h>

#include <string>

#include "feed_tag_chain.h"

namespace {

// One scratch file per process, so that parallel fuzzing jobs do not share it.
const std::u16string kScratch = [] {
    std::string path = "/tmp/korvane-fuzz-" + std::to_string(getpid()) + ".wma";
    return std::u16string(path.begin(), path.end());
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TagFieldSet fields;
    FeedTagChain(data, size, kScratch.c_str(), &fields);
    return 0;
}
