#include "engine/rename.h"

#include "engine/random_source.h"
#include "engine/run_report.h"
#include "engine/translit.h"
#include "text/utf16.h"
#include "text/utf8.h"

using platform::kPathCapacity;

namespace {

// The prefix's four digits; the separator follows them.
constexpr uint32_t kPrefixDigits = 4;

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
    uint32_t start = 0;
    while (text[start] == u' ') ++start;
    uint32_t length = start + TextLength(text + start);
    while (length > start && text[length - 1] == u' ') --length;
    if (start > 0)
        for (uint32_t i = start; i < length; ++i) text[i - start] = text[i];
    text[length - start] = 0;
}

// The units the system counts the character at `at` in; an ASCII character is one everywhere.
uint32_t NameUnitsAt(const Char* at) { return *at < 0x80 ? 1 : platform::NameUnitsOf(at); }

// The length of text in the units the system counts a name's length in.
uint32_t NameLength(const Char* text) {
    uint32_t length = 0;
    for (const Char* at = text; *at; at += CharacterUnits(at)) length += NameUnitsAt(at);
    return length;
}

// How many UTF-16 units of text make the longest start of it within room name units, never
// splitting a character.
uint32_t FittingUnits(const Char* text, uint32_t room) {
    uint32_t units = 0, used = 0;
    while (text[units]) {
        uint32_t size = NameUnitsAt(text + units);
        if (size > room - used) break;
        used += size;
        units += CharacterUnits(text + units);
    }
    return units;
}

// The first `units` units of text without the blanks a cut there leaves at their end.
uint32_t WithoutEndBlanks(const Char* text, uint32_t units) {
    while (units > 0 && text[units - 1] == u' ') --units;
    return units;
}

// Cuts text to its first `units` units and then drops blanks the cut left at its end.
void CutTo(Char* text, uint32_t units) { text[WithoutEndBlanks(text, units)] = 0; }

// Writes the first `units` units of text at out[at], as far as a name buffer holds them, with
// the characters a name cannot hold as underscores; gives where the name now ends.
uint32_t PutNamePart(Char* out, uint32_t at, const Char* text, uint32_t units) {
    for (uint32_t k = 0; k < units && at + 1 < kPathCapacity; ++k)
        out[at++] = IsForbiddenInName(text[k]) ? u'_' : text[k];
    out[at] = 0;
    return at;
}

// A file system that stores names as bytes takes control characters, which would then stand
// in a name (a line break, an escape sequence): they become underscores, as the nine
// characters do. A lone surrogate has no UTF-8 form and becomes U+FFFD.
void MakeFitForBytes(Char* field) {
    if (!platform::kNamesAreBytes) return;
    for (Char* at = field; *at; at += CharacterUnits(at)) {
        if (IsControlCode(*at)) *at = u'_';
        else if (IsSurrogate(*at) && !StartsSurrogatePair(at)) *at = Char(kReplacementCharacter);
    }
}

// Room for "Artist - Title" when the whole does not fit: the Title keeps what it needs up to
// half the room and more when the Artist is short; the Artist gives way first. Gives the
// Title's room; false when no room is left for the Artist, which is then left out.
bool ShareRoom(uint32_t room, uint32_t artist, uint32_t title, uint32_t* titleRoom) {
    const uint32_t joiner = 3;
    if (room <= joiner + 1) return false;
    uint32_t afterArtist = artist + joiner < room ? room - joiner - artist : 0;
    uint32_t share = afterArtist > room / 2 ? afterArtist : room / 2;
    *titleRoom = title < share ? title : share;
    return room - joiner - *titleRoom > 0;
}

// Renames as the run's settings say: only in the preview's picture of the folder, or for real.
// False with the last error set.
bool MakeRename(RunState& run, const Char* oldName, const Char* newName) {
    if (run.settings.preview) return PreviewRename(run.preview, run.searchMask, oldName, newName);
    return RenameInRun(run, oldName, newName);
}

const Char* ChooseSeparator(const RunState& run) {
    switch (run.settings.options.separator) {
        case RunOptions::Separator::Minus: return u" - ";
        case RunOptions::Separator::Dot: return u". ";
        case RunOptions::Separator::Space: break;
    }
    return u" ";
}

// Trims the fields and makes them fit for names; false when there is no Title, and then the
// Artist is not used. Says whether the Artist goes before the Title (asked only with a Title).
bool TakeTagFields(const RunState& run, TagFieldSet& tags, bool* withArtist) {
    RemoveBlanks(tags.Artist);
    RemoveBlanks(tags.Title);
    if (tags.Title[0] == 0) return false;
    MakeFitForBytes(tags.Artist);
    MakeFitForBytes(tags.Title);
    *withArtist = tags.Artist[0] != 0 && run.settings.options.artist;
    return true;
}

// TagBaseName from the fields and the old name's extension, within what a name holds after a
// prefix of prefixUnits.
void ComposeTagBaseName(const Char* oldName, TagFieldSet& tags, bool withArtist, uint32_t prefixUnits,
                        Char* tagBaseName) {
    // Artist and Title are cut, never the extension, so that the prefix and the whole extension
    // still fit the longest name a file system takes.
    const Char* extension = FindExtension(oldName);
    uint32_t extensionLength = NameLength(extension);
    uint32_t room = kLongestFileName - prefixUnits - (extensionLength < 64 ? extensionLength : 64);
    uint32_t titleRoom = room;
    if (withArtist) {
        uint32_t artist = NameLength(tags.Artist), title = NameLength(tags.Title);
        if (artist + 3 + title > room) {
            withArtist = ShareRoom(room, artist, title, &titleRoom);
            if (withArtist) CutTo(tags.Artist, FittingUnits(tags.Artist, room - 3 - titleRoom));
            withArtist = withArtist && tags.Artist[0] != 0;
            if (!withArtist) titleRoom = room;
        }
    }
    uint32_t at = 0;
    tagBaseName[0] = 0;
    if (withArtist) {
        at = PutNamePart(tagBaseName, at, tags.Artist, TextLength(tags.Artist));
        at = PutNamePart(tagBaseName, at, u" - ", 3);
    }
    at = PutNamePart(tagBaseName, at, tags.Title, WithoutEndBlanks(tags.Title, FittingUnits(tags.Title, titleRoom)));
    PutNamePart(tagBaseName, at, extension, TextLength(extension));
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

bool BuildTagBaseName(const RunState& run, const Char* oldName, TagFieldSet& tags, uint32_t prefixUnits,
                      Char* tagBaseName) {
    bool withArtist = false;
    tagBaseName[0] = 0;
    if (!TakeTagFields(run, tags, &withArtist)) return false;
    ComposeTagBaseName(oldName, tags, withArtist, prefixUnits, tagBaseName);
    return true;
}

const Char* RenamePhrase(const RunState& run) {
    return run.settings.options.albums ? u"FAILED (rename folder)" : u"FAILED (rename file)";
}

bool BuildNewName(const RunState& run, uint32_t number, const Char* separator, const Char* baseName, Char* newName) {
    if (kPrefixDigits + TextLength(separator) + TextLength(baseName) > kPathCapacity - 1) return false;
    newName[0] = 0;
    TextAppendUnsigned(newName, kPathCapacity, number, kPrefixDigits);
    TextAppend(newName, kPathCapacity, separator);
    TextAppend(newName, kPathCapacity, baseName);
    if (run.settings.options.translit) TransliterateName(newName);
    return true;
}

void PlanRename(RunState& run, const Char* oldName, TagFieldSet* tags, PlannedChange& change) {
    change.name = oldName;
    // A tag-built name is composed once the separator says how much room it has.
    bool withArtist = false;
    const bool fromTags = tags && TakeTagFields(run, *tags, &withArtist);
    Char TagBaseName[kPathCapacity];
    Char NewName[kPathCapacity];
    // A folder's name that is all prefix ("1999") is its whole base name: it has no extension
    // to keep, and a name of a prefix alone would end in a blank.
    const Char* baseName = StripNumericPrefix(oldName);
    if (run.settings.options.albums && *baseName == 0) baseName = oldName;
    bool built;
    if (run.settings.options.mode == RunOptions::Mode::Clean) {
        if (fromTags) ComposeTagBaseName(oldName, *tags, withArtist, 0, TagBaseName);
        built = TextCopy(NewName, kPathCapacity, fromTags ? TagBaseName : baseName);
    } else {
        uint32_t number = change.dealt                      ? change.number
                          : run.settings.distinctPrefixes ? run.prefixes.Draw()
                                                          : RandomInRange(0, 9999);
        const Char* separator = ChooseSeparator(run);
        if (fromTags) ComposeTagBaseName(oldName, *tags, withArtist, kPrefixDigits + TextLength(separator), TagBaseName);
        built = BuildNewName(run, number, separator, fromTags ? TagBaseName : baseName, NewName);
    }
    if (!built) {
        // The prefix would push the name past what a name may hold: the file keeps its name.
        change.kind = PlannedChange::Kind::Failure;
        change.phrase = RenamePhrase(run);
        change.error = platform::kErrorNameTooLong;
        return;
    }
    // Longer than a name may be (the system's units: UTF-8 bytes on POSIX), or on Windows a full
    // path longer than the system takes: the rename would fail, and so the file fails here, in a
    // preview as in the run.
    const bool fullPathTooLong = !platform::kNamesAreBytes && run.folderPath &&
                                 uint64_t(TextLength(run.folderPath)) + TextLength(NewName) >= kPathCapacity;
    if (NameLength(NewName) > kLongestFileName || fullPathTooLong) {
        change.kind = PlannedChange::Kind::Failure;
        change.phrase = RenamePhrase(run);
        change.error = platform::kErrorNameTooLong;
        return;
    }
    if (!platform::IsBareName(NewName)) {
        // A name that stands for something else than a file of the folder (on Windows a device,
        // "NUL.mp3" of a clean): the file keeps its name.
        change.kind = PlannedChange::Kind::Failure;
        change.phrase = RenamePhrase(run);
        change.error = platform::kErrorInvalidName;
        return;
    }
    change.kind = PlannedChange::Kind::Rename;
    change.newName = NewName;
}

bool ApplyRename(RunState& run, const PlannedChange& change) {
    if (change.kind == PlannedChange::Kind::Failure) {
        ReportPlannedFailure(run, change);
        return false;
    }
    bool renamed = MakeRename(run, change.name.c_str(), change.newName.c_str());
    if (renamed) ReportChange(run, change.name.c_str(), change.newName.c_str(), change.newName.c_str());
    else ReportFailure(run, change.name.c_str(), RenamePhrase(run), platform::LastError());
    if (run.settings.reorder) run.finalEntries.push_back(FinalEntry{renamed ? change.newName : change.name, {}});
    return renamed;
}

void RenameOneFile(RunState& run, const Char* oldName, TagFieldSet* tags) {
    PlannedChange change;
    PlanRename(run, oldName, tags, change);
    ApplyRename(run, change);
}
