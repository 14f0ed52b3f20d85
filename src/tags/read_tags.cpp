// ReadTags: the readers are not wired yet, so every file yields two empty fields.
#include <cstring>

#include "tags/tag_fields.h"

TagFieldSet TagFields;
Char TagFilePath[platform::kPathCapacity];
Char TagBaseName[platform::kPathCapacity];

void ReadTagsFromFile(TagFile&) {}

void ReadTags(const Char*) {
    std::memset(&TagFields, 0, sizeof TagFields);
    std::memset(TagBaseName, 0, sizeof TagBaseName);
}
