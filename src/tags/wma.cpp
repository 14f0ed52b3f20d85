// WMA attributes: "Author" and "Title" of an ASF file, asked of the Windows Media runtime by the
// file's path, or read from the file's Header Object where no runtime can be had.
#include <cstring>

#include "platform/wm_runtime.h"
#include "tags/asf.h"
#include "tags/readers.h"
#include "tags/tag_fields.h"

bool ProbeWma(TagFile& file, ProbeBuffer& head) {
    static const uint8_t asfHeader[4] = {0x30, 0x26, 0xB2, 0x75};
    if (FileSeek(file, 0, platform::SeekOrigin::Start) != 0) return false;
    int32_t got = FileRead(file, head.bytes, 4);
    head.length = got > 0 ? uint32_t(got) : 0;
    return head.length == 4 && std::memcmp(head.bytes, asfHeader, 4) == 0;
}

ChainStep ReadWmaTags(TagFile&, const ProbeBuffer&) {
    if (platform::WmReadAuthorAndTitle(TagFilePath, TagFields.Artist, TagFields.Title) ==
        platform::WmRuntimeAnswer::Unavailable) {
        ReadAsfTagsByPath(TagFilePath);
    }
    return ChainStep::End;
}
