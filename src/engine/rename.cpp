#include "engine/rename.h"

#include "engine/batch_run.h"
#include "engine/control_ids.h"
#include "engine/random_source.h"
#include "engine/text.h"
#include "engine/translit.h"
#include "tags/tag_fields.h"

using platform::kPathCapacity;

Char NewName[kPathCapacity];

namespace {

// The longest prefix: four digits and " - ". Tag-built names leave room for it, so that every
// tag-built name fits whatever the separator.
constexpr uint32_t kLongestPrefix = 7;
// The longest name that NTFS, FAT and most other file systems take; tags are cut to fit it.
constexpr uint32_t kLongestFileName = 255;

bool IsPrefixSeparator(Char c) { return c == u' ' || c == u'.' || c == u'-' || c == u'_'; }

bool IsForbiddenInName(Char c) {
    switch (c) {
        case u'\\': case u'/': case u'?': case u'*': case u':':
        case u'|': case u'"': case u'<': case u'>':
            return true;
        default:
            return false;
    }
}

// Removes leading and trailing blanks (U+0020) in place, as PathRemoveBlanksW does.
void RemoveBlanks(Char* text) {
    uint32_t start = 0, length = TextLength(text);
    while (text[start] == u' ') ++start;
    while (length > start && text[length - 1] == u' ') --length;
    for (uint32_t i = start; i < length; ++i) text[i - start] = text[i];
    text[length - start] = 0;
}

// The old name's last dot onwards, or its end when it has no dot.
const Char* Extension(const Char* name) {
    const Char* dot = nullptr;
    for (const Char* at = name; *at; ++at)
        if (*at == u'.') dot = at;
    return dot ? dot : name + TextLength(name);
}

// Appends text but stops at limit units of content, never between the two halves of a
// surrogate pair.
void AppendBounded(Char* buffer, uint32_t limit, const Char* text) {
    uint32_t at = TextLength(buffer);
    while (*text && at < limit) {
        bool pair = *text >= 0xD800 && *text <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF;
        if (pair && at + 1 >= limit) break;
        buffer[at++] = *text++;
        if (pair) buffer[at++] = *text++;
    }
    buffer[at] = 0;
}

const Char* ChooseSeparator() {
    if (IsOptionChecked(IDC_SEP_MINUS)) return u" - ";
    if (IsOptionChecked(IDC_SEP_DOT)) return u". ";
    return u" ";
}

}  // namespace

const Char* StripNumericPrefix(const Char* name) {
    const Char* at = name;
    while (*at >= u'0' && *at <= u'9') ++at;
    while (IsPrefixSeparator(*at)) ++at;
    // Skipping must not run through the extension's dot: such a name keeps its whole stem, so
    // that it keeps its extension and a shuffle and a clean give it back.
    if (Extension(at) == at + TextLength(at) && Extension(name)[0] == u'.') return name;
    return at;
}

bool BuildTagBaseName(const Char* oldName) {
    RemoveBlanks(TagFields.Artist);
    RemoveBlanks(TagFields.Title);
    TagBaseName[0] = 0;
    if (TagFields.Title[0] == 0) return false;

    // Artist and Title are cut, never the extension, so that the prefix and the whole
    // extension still fit a file name.
    const Char* extension = Extension(oldName);
    // List names end in one of the table's short extensions.
    uint32_t limit = kLongestFileName - kLongestPrefix - TextLength(extension);
    if (TagFields.Artist[0] != 0 && IsOptionChecked(IDC_TAG_ARTIST)) {
        AppendBounded(TagBaseName, limit, TagFields.Artist);
        AppendBounded(TagBaseName, limit, u" - ");
    }
    AppendBounded(TagBaseName, limit, TagFields.Title);
    TextAppend(TagBaseName, kPathCapacity, extension);
    for (Char* at = TagBaseName; *at; ++at)
        if (IsForbiddenInName(*at)) *at = u'_';
    return true;
}

bool BuildNewName(const Char* baseName) {
    uint32_t number = RandomInRange(0, 9999);
    const Char* separator = ChooseSeparator();
    if (4 + TextLength(separator) + TextLength(baseName) > kPathCapacity - 1) return false;
    NewName[0] = 0;
    TextAppendUnsigned(NewName, kPathCapacity, number, 4);
    TextAppend(NewName, kPathCapacity, separator);
    TextAppend(NewName, kPathCapacity, baseName);
    if (IsOptionChecked(IDC_TRANSLIT)) TransliterateName(NewName);
    return true;
}

void RenameOneFile(const Char* oldName, bool tagsRead) {
    const Char* baseName = tagsRead && BuildTagBaseName(oldName) ? TagBaseName : StripNumericPrefix(oldName);
    if (IsOptionChecked(IDC_MODE_CLEAN)) {
        TextCopy(NewName, kPathCapacity, baseName);
    } else if (!BuildNewName(baseName)) {
        // The prefix would push the name past what a name may hold: the file keeps its name.
        platform::SetLastError(platform::kErrorNameTooLong);
        ReportFailure(oldName, u"FAILED (rename file)");
        return;
    }
    if (platform::RenameNoReplace(oldName, NewName)) {
        ReportSuccess(NewName);
    } else {
        ReportFailure(oldName, u"FAILED (rename file)");
    }
}
