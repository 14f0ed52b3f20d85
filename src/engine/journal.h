// The folder's journal: what the console's runs changed in the folder, recorded before each
// change, so that "--undo" can put every name and time back. Plain UTF-8 text, one record per
// line, fields between tabs; a name's tabs, line breaks, control characters, backslashes and
// bytes that are no UTF-8 are written as escapes.
//
//   # Korvane's journal: ...
//   run	2026-12-22T07:08:03.123000000Z	rename
//   rename	01 Song.mp3	0417 - Song.mp3
//   failed                                   (the record above did not happen)
//   end                                      (the run ended; a run stopped at once has none)
//   times	song.mp3	ACCESS	WRITE	CREATION|-	ATTRIBUTES	NEW
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// In the folder itself; a dot-file, never a music file.
extern const Char kJournalName[];

// The journal of one run, opened with the first record and closed at the run's end. Every
// record is one write of a whole line, appended, so that a run stopped at any moment leaves a
// journal that matches the folder.
struct Journal {
    platform::FileHandle file = platform::kInvalidFile;
    const char* mode = "rename";  // the run's mode, named in its first line
    bool runStarted = false;
    bool copying = false;  // written anew beside the journal, moved over it at the end
    std::string record;    // the record in hand, kept so that no record allocates
};

// False (with the system's error) when the record could not be written: the change must not
// be made then.
bool JournalRename(Journal& journal, const Char* oldName, const Char* newName);
// The change of the last record was not made.
bool JournalChangeFailed(Journal& journal);
bool JournalTimes(Journal& journal, const Char* name, const platform::FileState& old,
                  const platform::PreciseTime& newTime);
void CloseJournal(Journal& journal);

// ---- reading it back, for an undo ----

struct JournalRecord {
    enum class Kind { Rename, Times } kind = Kind::Rename;
    std::u16string name;     // the old name (a rename) or the file's name (times)
    std::u16string newName;  // a rename's new name
    platform::FileState old{};
    bool failed = false;     // the change was not made
};

// The last run of the journal: where its lines begin (a byte offset) and its records.
struct JournalRun {
    size_t start = 0;
    std::string firstLine;
    std::vector<JournalRecord> records;
    // False for a run that was stopped at once (killed): its last record may not have happened.
    bool ended = false;
};

enum class JournalRead { Found, NoJournal, NoRun, Unreadable };
// Reads the journal in the current directory. bytes receives the whole file.
JournalRead ReadLastRun(std::string* bytes, JournalRun* run);
// A run stopped between reserving a new name and the rename onto it (on a file system without
// RENAME_NOREPLACE) leaves the program's own empty file under the new name of the journal's
// last record while the file is under its old name: that empty file goes.
void DropLeftReservation();

// Writes the journal anew: the bytes before the last run, and that run with the records that
// remain (none: the run is gone; nothing left at all: the journal goes). False on a failure,
// and the journal is then as it was.
bool RewriteJournal(const std::string& bytes, const JournalRun& run, const std::vector<JournalRecord>& remaining);
