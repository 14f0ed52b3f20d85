#include "engine/rename.h"

#include "engine/control_ids.h"
#include "engine/random_source.h"
#include "engine/translit.h"
#include "text/utf16.h"

using platform::kPathCapacity;

namespace {

// The longest prefix: four digits and " - ". Tag-built names leave room for it, so that every
// tag-built name fits whatever the separator.
constexpr uint32_t kLongestPrefix = 7;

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

// Appends text but stops at limit units of content, never between the two halves of a
// surrogate pair.
void AppendBounded(Char* buffer, uint32_t limit, const Char* text) {
    uint32_t at = TextLength(buffer);
    while (*text && at < limit) {
        uint32_t units = CharacterUnits(text);
        if (units > limit - at) break;
        for (uint32_t k = 0; k < units; ++k) buffer[at++] = *text++;
    }
    buffer[at] = 0;
}

const Char* ChooseSeparator(const RunState& run) {
    if (IsOptionChecked(run, IDC_SEP_MINUS)) return u" - ";
    if (IsOptionChecked(run, IDC_SEP_DOT)) return u". ";
    return u" ";
}

}  // namespace

const Char* StripNumericPrefix(const Char* name) {
    const Char* at = name;
    while (*at >= u'0' && *at <= u'9') ++at;
    while (IsPrefixSeparator(*at)) ++at;
    // Skipping must not run through the extension's dot: such a name keeps its whole stem, so
    // that it keeps its extension and a shuffle and a clean give it back.
    if (*FindExtension(at) == 0 && *FindExtension(name) == u'.') return name;
    return at;
}

bool BuildTagBaseName(const RunState& run, const Char* oldName, TagFieldSet& tags, Char* tagBaseName) {
    RemoveBlanks(tags.Artist);
    RemoveBlanks(tags.Title);
    tagBaseName[0] = 0;
    if (tags.Title[0] == 0) return false;

    // Artist and Title are cut, never the extension, so that the prefix and the whole
    // extension still fit a file name.
    const Char* extension = FindExtension(oldName);
    // List names end in one of the table's short extensions.
    uint32_t limit = kLongestFileName - kLongestPrefix - TextLength(extension);
    if (tags.Artist[0] != 0 && IsOptionChecked(run, IDC_TAG_ARTIST)) {
        AppendBounded(tagBaseName, limit, tags.Artist);
        AppendBounded(tagBaseName, limit, u" - ");
    }
    AppendBounded(tagBaseName, limit, tags.Title);
    TextAppend(tagBaseName, kPathCapacity, extension);
    for (Char* at = tagBaseName; *at; ++at)
        if (IsForbiddenInName(*at)) *at = u'_';
    return true;
}

bool BuildNewName(const RunState& run, const Char* baseName, Char* newName) {
    uint32_t number = RandomInRange(0, 9999);
    const Char* separator = ChooseSeparator(run);
    if (4 + TextLength(separator) + TextLength(baseName) > kPathCapacity - 1) return false;
    newName[0] = 0;
    TextAppendUnsigned(newName, kPathCapacity, number, 4);
    TextAppend(newName, kPathCapacity, separator);
    TextAppend(newName, kPathCapacity, baseName);
    if (IsOptionChecked(run, IDC_TRANSLIT)) TransliterateName(newName);
    return true;
}

void RenameOneFile(RunState& run, const Char* oldName, TagFieldSet* tags) {
    Char TagBaseName[kPathCapacity];
    const Char* baseName =
        tags && BuildTagBaseName(run, oldName, *tags, TagBaseName) ? TagBaseName : StripNumericPrefix(oldName);
    Char NewName[kPathCapacity];
    if (IsOptionChecked(run, IDC_MODE_CLEAN)) {
        TextCopy(NewName, kPathCapacity, baseName);
    } else if (!BuildNewName(run, baseName, NewName)) {
        // The prefix would push the name past what a name may hold: the file keeps its name.
        platform::SetLastError(platform::kErrorNameTooLong);
        ReportFailure(run, oldName, u"FAILED (rename file)");
        return;
    }
    if (platform::RenameNoReplace(oldName, NewName)) {
        ReportSuccess(run, NewName);
    } else {
        ReportFailure(run, oldName, u"FAILED (rename file)");
    }
}
