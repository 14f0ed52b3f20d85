// WMA attributes: "Author" and "Title" of an ASF file, asked of the Windows Media runtime by the
// file's path, or read from the file's Header Object where no runtime can be had.
#include <cstring>

#include "platform/wm_runtime.h"
#include "tags/asf.h"
#include "tags/readers.h"

bool ProbeWma(FileWindow& window, ProbeBuffer& head) {
    // Only the first four bytes of the Header Object's GUID are compared.
    return ReadHead(window, head, 4) && std::memcmp(head.bytes, kAsfHeaderObjectId, 4) == 0;
}

ChainStep ReadWmaTags(FileWindow& window, const ProbeBuffer&, TagFieldSet& fields) {
    const Char* path = window.file.path;
    if (path[0] == 0) return ChainStep::End;
    if (platform::WmReadAuthorAndTitle(path, fields.Artist, fields.Title) == platform::WmRuntimeAnswer::Unavailable) {
        ReadAsfTagsByPath(path, fields);
    }
    return ChainStep::End;
}
