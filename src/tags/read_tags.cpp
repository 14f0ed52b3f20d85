// ReadTags and the probe chain: one file, opened once, offered to the format readers in a fixed
// order until one ends the chain. Also the decoders that every reader stores its values through.
#include <cstring>

#include "platform/codepages.h"
#include "tags/tag_chain.h"
#include "tags/tag_fields.h"

TagFieldSet TagFields;
Char TagFilePath[platform::kPathCapacity];
Char TagBaseName[platform::kPathCapacity];

// The order of the chain: containers with tags of their own, then the ID3 family.
const ChainLink kTagChain[] = {
    {ProbeMp4, ReadMp4Tags, false, false},
    {ProbeFlac, ReadFlacTags, false, false},
    {ProbeOgg, ReadOggTags, true, false},
    {ProbeAiff, ReadAiffTags, true, false},
    {ProbeWave, ReadWaveTags, true, false},
    {ProbeWma, ReadWmaTags, true, true},
    {ProbeApe, ReadApeTags, true, false},
    {ProbeId3v2, ReadId3v2Tags, false, false},
    {ProbeId3v22, ReadId3v22Tags, false, false},
    {ProbeId3v1, ReadId3v1Tags, false, false},
};
const uint32_t kTagChainLength = sizeof kTagChain / sizeof kTagChain[0];

namespace {

constexpr uint32_t kFieldLength = platform::kPathCapacity - 1;
// Enough bytes for the first 260 UTF-16 units of any text (four bytes per unit at most) and
// the look-ahead of the sequence after them: the first 259 characters never depend on more.
constexpr uint32_t kDecodeWindow = 4 * platform::kPathCapacity + 8;

void ClearFields() {
    std::memset(&TagFields, 0, sizeof TagFields);
    std::memset(TagBaseName, 0, sizeof TagBaseName);
}

void LeaveOpen(TagFile&) {}

int32_t ReadOpenFile(void* self, void* buffer, uint32_t count) {
    return platform::Read(*static_cast<platform::FileHandle*>(self), buffer, count);
}
int64_t SeekOpenFile(void* self, int64_t offset, platform::SeekOrigin origin) {
    return platform::Seek(*static_cast<platform::FileHandle*>(self), offset, origin);
}
const TagFileOps kOpenFileOps = {ReadOpenFile, SeekOpenFile};

void CloseOpenFile(TagFile& file) { platform::Close(*static_cast<platform::FileHandle*>(file.self)); }

using ConvertFn = uint32_t (*)(const uint8_t*, uint32_t, Char*, uint32_t);

void DecodeField(ConvertFn convert, const uint8_t* bytes, uint32_t count, Char* field) {
    if (count == 0) return;
    uint32_t window = count < kDecodeWindow ? count : kDecodeWindow;
    Char units[kDecodeWindow];  // neither code page makes more units than bytes
    StoreUtf16Field(units, convert(bytes, window, units, window), field);
}

}  // namespace

void RunTagChain(TagFile& file, const ChainLink* links, uint32_t count, CloseFn close) {
    ClearFields();
    ProbeBuffer head{};
    FileSeek(file, 0, platform::SeekOrigin::Start);
    int32_t got = FileRead(file, head.bytes, 10);
    head.length = got > 0 ? uint32_t(got) : 0;
    bool open = true;
    for (uint32_t k = 0; k < count; ++k) {
        const ChainLink& link = links[k];
        if (link.clearsFields) ClearFields();
        if (!link.probe(file, head)) continue;
        if (link.closesFile) {
            close(file);
            open = false;
        }
        // Nothing may read a closed file, so a reader that needed it closed ends the chain.
        if (link.read(file, head) == ChainStep::End || !open) break;
    }
    if (open) close(file);
}

void ReadTagsFromFile(TagFile& file) { RunTagChain(file, kTagChain, kTagChainLength, LeaveOpen); }

void ReadTags(const Char* name) {
    uint32_t length = platform::FullPath(name, TagFilePath, platform::kPathCapacity);
    // A path that did not fit is never used: neither cut short nor left from the last file.
    if (length == 0 || length >= platform::kPathCapacity) TagFilePath[0] = 0;
    ClearFields();
    if (TagFilePath[0] == 0) return;
    platform::FileHandle handle = platform::OpenForReading(TagFilePath);
    if (handle == platform::kInvalidFile) return;
    int64_t size = platform::Seek(handle, 0, platform::SeekOrigin::End);
    TagFile file{&kOpenFileOps, &handle, size > 0 ? uint64_t(size) : 0};
    RunTagChain(file, kTagChain, kTagChainLength, CloseOpenFile);
}

void StoreUtf16Field(const Char* units, uint32_t count, Char* field) {
    uint32_t length = 0;
    while (length < count && length < kFieldLength && units[length] != 0) ++length;
    if (length == 0) return;
    std::memcpy(field, units, length * sizeof(Char));
    std::memset(field + length, 0, (platform::kPathCapacity - length) * sizeof(Char));
}

void DecodeUtf8Field(const uint8_t* bytes, uint32_t count, Char* field) {
    DecodeField(codepages::Utf8ToUtf16, bytes, count, field);
}

void DecodeCp1251Field(const uint8_t* bytes, uint32_t count, Char* field) {
    DecodeField(codepages::Cp1251ToUtf16, bytes, count, field);
}

bool FoldedFourCcMatch(const uint8_t* bytes, const char* pattern) {
    for (int k = 0; k < 4; ++k)
        if ((bytes[k] | 0x20) != uint8_t(pattern[k])) return false;
    return true;
}
