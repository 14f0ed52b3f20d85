#include "engine/preview_folder.h"

#include "text/fold_case.h"

namespace {

std::u16string Key(const Char* name) {
    std::u16string key = name;
    if (platform::kNamesIgnoreCase)
        for (Char& unit : key) unit = Char(FoldCase(unit));
    return key;
}

void List(PreviewFolder& folder, const Char* searchMask) {
    folder.listed = true;
    platform::DirEntry entry;
    platform::FolderSearch search(searchMask, &entry);
    if (!search.found()) return;
    do folder.names.insert(Key(entry.name));
    while (search.Next(&entry));
}

}  // namespace

bool PreviewRename(PreviewFolder& folder, const Char* searchMask, const Char* oldName, const Char* newName) {
    if (!folder.listed) List(folder, searchMask);
    std::u16string from = Key(oldName), to = Key(newName);
    // A file renamed to its own name, or to a case variant of it where case is ignored, keeps it.
    if (from == to) return true;
    if (folder.names.count(to)) {
        platform::SetLastError(platform::kErrorNameTaken);
        return false;
    }
    folder.names.erase(from);
    folder.names.insert(to);
    return true;
}
