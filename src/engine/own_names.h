// The names the program gives its own files and folders in a run's folder. Every one begins
// with ".korvane-", so that it is a dot-file (never taken for music) and plainly the program's.
// None is trusted for its name alone: a folder may hold a stranger's file under any of them.
#pragma once

#include "platform/platform.h"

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
// start, four capital hex digits of the run's own choosing and this end, recorded in the journal
// before the file is made, and gone when the reorder ends. The only names of the program's own
// that are no dot-files: an 8.3 name in capitals takes one slot of a FAT folder (Windows, and the
// kernel's vfat whatever its shortname option: with "mixed", udisks' choice, a name in small
// letters gets a long name too and takes two), the least a name takes, so that a filler fits any
// gap a name could take (an 8.3 name such as "1999"); and it is never taken for music. Older runs
// named them in small letters ("korv", ".tmp"), the form the reorder's other empty files (the
// room it makes sure of, the paddings of exFAT's sets) and the names of files that cannot come
// back under their own still have.
inline constexpr Char kFillerNameStart[] = u"korv";
inline constexpr Char kFillerNameEnd[] = u".tmp";
inline constexpr Char kGapFillerNameStart[] = u"KORV";
inline constexpr Char kGapFillerNameEnd[] = u".TMP";

// The playlist written beside the playlist before it replaces it: kNumberedNameStart, four
// digits and this end. (The journal's copies written anew by an undo end in ".new".)
inline constexpr Char kPlaylistPartEnd[] = u".tmp";

// Named by the platform layer, which knows nothing of the engine: the step of a rename that only
// changes a name's letter case on a file system that ignores case (".korvane-case-PID-N", for a
// moment), and on Windows the lock of a held folder (a mutex, no file).
