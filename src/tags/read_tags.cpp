// ReadTags and the probe chain: one file, opened once, offered to the format readers in a fixed
// order until one ends the chain. Also the decoders that every reader stores its values through.
#include <cstring>

#include "platform/codepages.h"
#include "tags/handle_file.h"
#include "tags/tag_chain.h"

// The order of the chain: containers with tags of their own, then the ID3 family.
const ChainLink kTagChain[] = {
    {ProbeMp4, ReadMp4Tags, FieldsBefore::Kept, FileBefore::Open},
    {ProbeFlac, ReadFlacTags, FieldsBefore::Kept, FileBefore::Open},
    {ProbeOgg, ReadOggTags, FieldsBefore::Emptied, FileBefore::Open},
    {ProbeAiff, ReadAiffTags, FieldsBefore::Emptied, FileBefore::Open},
    {ProbeWave, ReadWaveTags, FieldsBefore::Emptied, FileBefore::Open},
    {ProbeWma, ReadWmaTags, FieldsBefore::Emptied, FileBefore::Closed},
    {ProbeApe, ReadApeTags, FieldsBefore::Emptied, FileBefore::Open},
    {ProbeId3v2, ReadId3v2Tags, FieldsBefore::Kept, FileBefore::Open},
    {ProbeId3v22, ReadId3v22Tags, FieldsBefore::Kept, FileBefore::Open},
    {ProbeId3v1, ReadId3v1Tags, FieldsBefore::Kept, FileBefore::Open},
};
const uint32_t kTagChainLength = sizeof kTagChain / sizeof kTagChain[0];

namespace {

constexpr uint32_t kFieldLength = platform::kPathCapacity - 1;

void EmptyFields(TagFieldSet& fields) { std::memset(&fields, 0, sizeof fields); }

// Every value is stored with the rest of its field zeroed: a field whose first unit is zero is
// all zeros, and only fields that hold a value need emptying again.
void EmptyFilledFields(TagFieldSet& fields) {
    if (fields.Artist[0] != 0 || fields.Title[0] != 0) EmptyFields(fields);
}

void LeaveOpen(TagFile&) {}

using ConvertFn = uint32_t (*)(const uint8_t*, uint32_t, Char*, uint32_t);

void DecodeField(ConvertFn convert, const uint8_t* bytes, uint32_t count, Char* field) {
    if (count == 0) return;
    uint32_t window = count < kValueWindow ? count : kValueWindow;
    Char units[kValueWindow];  // neither code page makes more units than bytes
    StoreUtf16Field(units, convert(bytes, window, units, window), field);
}

}  // namespace

void RunTagChain(FileWindow& window, const ChainLink* links, uint32_t count, CloseFn close, TagFieldSet& fields) {
    EmptyFields(fields);
    ProbeBuffer head{};
    ReadHead(window, head, 10);
    bool open = true;
    for (uint32_t k = 0; k < count; ++k) {
        const ChainLink& link = links[k];
        if (link.fields == FieldsBefore::Emptied) EmptyFilledFields(fields);
        if (!link.probe(window, head)) continue;
        if (link.file == FileBefore::Closed) {
            close(window.file);
            open = false;
        }
        // Nothing may read a closed file, so a reader that needed it closed ends the chain.
        if (link.read(window, head, fields) == ChainStep::End || !open) break;
    }
    if (open) close(window.file);
}

void ReadTagsFromFile(TagFile& file, TagFieldSet* fields) {
    FileWindow window(file);
    RunTagChain(window, kTagChain, kTagChainLength, LeaveOpen, *fields);
}

void ReadTags(const Char* name, TagFieldSet* fields) {
    Char TagFilePath[platform::kPathCapacity];
    uint32_t length = platform::FullPath(name, TagFilePath, platform::kPathCapacity);
    // A path that did not fit is never used, cut short or otherwise: the file counts as one
    // that cannot be opened.
    uint64_t size = 0;
    platform::OwnedFile handle(length == 0 || length >= platform::kPathCapacity
                                   ? platform::kInvalidFile
                                   : platform::OpenForReading(TagFilePath, &size));
    // The chain empties the fields first; a file it never sees leaves them empty.
    if (!handle.IsOpen()) {
        EmptyFields(*fields);
        return;
    }
    const platform::FileHandle opened = handle.get();
    TagFile file = HandleTagFile(&opened, size);
    file.path = TagFilePath;
    FileWindow window(file);
    if (!StartWindow(window)) {
        EmptyFields(*fields);
        return;
    }
    // The chain closes the file itself, before a reader that opens it again by its path.
    handle.Release();
    RunTagChain(window, kTagChain, kTagChainLength, CloseHandleTagFile, *fields);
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
