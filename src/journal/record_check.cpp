#include "journal/record_check.h"

namespace {

// A name that can only stand for a member of the current folder: a NUL inside would cut it short.
bool IsFolderMember(const std::u16string& name) {
    return name.find(u'\0') == std::u16string::npos && platform::IsBareName(name.c_str());
}

}  // namespace

uint32_t RecordRefusal(const JournalLine& record, const std::function<bool(const Char*)>& isMusic) {
    const bool rename = record.kind == JournalLine::Kind::Rename;
    if (!IsFolderMember(record.name) || (rename && !IsFolderMember(record.newName))) return platform::kErrorOutsideFolder;
    if (!isMusic(record.name.c_str()) || (rename && !isMusic(record.newName.c_str())))
        return platform::kErrorNotMusicFile;
    // The file the record acts on: under its new name for a rename.
    switch (platform::MemberKind(rename ? record.newName.c_str() : record.name.c_str())) {
        case platform::Member::Link: return platform::kErrorSymbolicLink;
        case platform::Member::Folder: return platform::kErrorIsFolder;
        case platform::Member::Other: return platform::kErrorNotRegularFile;
        case platform::Member::None:
        case platform::Member::File: break;
    }
    return 0;
}

bool EmptiedByPull(const JournalLine& record, const Char* path) {
    uint64_t size = 0;
    return record.kind == JournalLine::Kind::Rename && record.hasSize && record.size > 0 &&
           platform::FileSize(path, &size) && size == 0;
}
