// The names the program gives its own files and folders in a run's folder. Every one begins
// with ".korvane-", so that it is a dot-file (never taken for music) and plainly the program's.
// None is trusted for its name alone: a folder may hold a stranger's file under any of them.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// The hex digits of the program's own names and marks, in capital and in small letters.
inline constexpr char kCapitalHexDigits[] = "0123456789ABCDEF";
inline constexpr char kSmallHexDigits[] = "0123456789abcdef";

// The journal, and the copy of it that a run writes anew where the file system cannot extend
// the journal (fusefat), moved over it at the run's end.
inline constexpr Char kJournalName[] = u".korvane-journal";
inline constexpr Char kJournalCopyName[] = u".korvane-journal.new";

// The reorder's subfolders, the probe file it measures the folder's order with, and the journal
// written anew by an undo that keeps records: this start and four hex digits of the run's own
// choosing, recorded in the journal before the folder or file is made. The subfolder's name
// is 13 characters, what one long-name slot of a FAT entry holds, so that no name of a file
// moved back fits the gap it leaves.
inline constexpr Char kNumberedNameStart[] = u".korvane-";

// The files that fill a gap of a folder for a moment while a reorder brings names back: this
// start, four hex digits (in small letters) of the run's own choosing and this end, recorded in
// the journal before the file is made, and gone when the reorder ends. The only names of the
// program's own that are no dot-files: an 8.3 name in small letters takes one slot of a FAT
// folder (Windows, the kernel's vfat with shortname=mixed, fusefat), the least a name takes, so
// that a filler fits any gap a name could take; and it is never taken for music.
inline constexpr Char kFillerNameStart[] = u"korv";
inline constexpr Char kFillerNameEnd[] = u".tmp";

// The playlist written beside the playlist before it replaces it: kNumberedNameStart, four
// digits and this end. (The journal's copies written anew by an undo end in ".new".)
inline constexpr Char kPlaylistPartEnd[] = u".tmp";
inline constexpr Char kNumberedCopyEnd[] = u".new";

// A name of the program's own form (the start, four hex digits, the end) that is free in the
// current folder now and not among `chosen`; empty when none is found.
std::u16string FreeOwnName(const Char* start, const Char* end, bool smallDigits,
                           const std::vector<std::u16string>& chosen = {});
// A name of the program's own form: the start, four hex digits, any of the dashes given (a
// padding file's, or a subfolder's set aside), and the end.
bool IsOwnName(const std::u16string& name, const Char* start, const Char* end, const char* digits, bool dashes);
// The reorder's subfolders and the names it sets aside subfolders under (kNumberedNameStart,
// four capital hex digits, dashes), and its empty files that fill a gap or pad a set
// (kFillerNameStart, four small hex digits, dashes, kFillerNameEnd).
bool IsNumberedName(const std::u16string& name);
bool IsFillerName(const std::u16string& name);
// A numbered name for a copy of the journal that nothing takes for the journal (kNumberedNameStart,
// four capital hex digits, kNumberedCopyEnd), free now; empty when none is.
std::u16string FreeNumberedCopyName();
// Appends the name of the playlist's part file with the number given (0 to 9999) to path.
void AppendPlaylistPartName(Char* path, uint32_t capacity, uint32_t number);

// Named by the platform layer, which knows nothing of the engine: the step of a rename that only
// changes a name's letter case on a file system that ignores case (".korvane-case-PID-N", for a
// moment), and on Windows the lock of a held folder (a mutex, no file).
