// The journal as a file of the run's folder: opened only as the program's own (a regular file
// of one link, never through a link), appended to and made durable, written anew as a copy
// where the file system cannot extend it or its older runs go, cut back, and read in lines
// from either end with buffers of a fixed size, whatever its size.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

struct JournalFile {
    platform::FileHandle file = platform::kInvalidFile;  // the live file: the journal or this run's copy
    // A second handle of it that every read goes through (fusefat's writes go wrong after a
    // read through their own handle); the same as file where nothing is written.
    platform::FileHandle reader = platform::kInvalidFile;
    bool copying = false;  // the live file is a copy, moved over the journal when it closes
    std::u16string copyName;  // its name
    uint64_t length = 0;   // the live file's length
    bool endsLine = true;  // its last byte is a line end (or it has none)
    // Where a file's flush would tear its folder (platform::FileFlushTearsFolder): the held
    // folder, whose sync makes the journal durable instead.
    const platform::FolderHold* durableThrough = nullptr;
};

enum class JournalOpen { Opened, Missing, Refused };

// Opens the journal of the current folder. writable: a copy that a stopped run left (one that
// holds a journal and is the program's own file) is taken as the journal first. Read only: such
// a copy is read in its place, and nothing changes. Refused (with the system's error): the
// journal, or the copy, is no regular file of one link; Missing: there is none (or it cannot
// be opened: the error says why).
JournalOpen OpenJournalFile(JournalFile& journal, bool writable);
// A new journal that holds the header, for a run's first record.
bool CreateJournalFile(JournalFile& journal);
// Appends text at the end and, when durable, waits until it is on the medium. A file system that
// will not extend the file gets it written anew as the copy, which goes on from there.
bool AppendToJournal(JournalFile& journal, const std::string& text, bool durable);
// Begins a copy that holds the header (when from is past the start) and the live file's bytes
// [from, to), under a numbered name of the program's own that nothing takes for the journal; the
// live file stays as it is, to be read on, until AdoptCopy. For a copy that moves over the
// journal as soon as it is complete.
bool StartCopy(const JournalFile& journal, uint64_t from, uint64_t to, JournalFile* copy);
// The copy becomes the live file, moved over the journal when it closes.
void AdoptCopy(JournalFile& journal, JournalFile& copy);
// Goes on in a copy of the live file's bytes from `from` on, under the copy's usual name, which
// the next run takes as the journal should this one stop (fusefat, which cannot extend the
// journal). False with platform::kErrorCopyInTheWay when something else has that name.
bool ContinueInCopy(JournalFile& journal, uint64_t from);
// The runs before `from` go: a copy of the rest takes the journal's place at once, and the live
// file is the journal again. A copy that cannot take its place goes, and the journal stays whole.
bool DropOlderRuns(JournalFile& journal, uint64_t from);
// Cuts the live file back to `length` bytes, on the medium.
bool CutJournal(JournalFile& journal, uint64_t length);
// Makes the live file durable and closes it; a copy moves over the journal (false when that fails).
// durable false: a later sync of its whole file system makes it durable (a copy is flushed all
// the same, before it takes the journal's place).
bool CloseJournalFile(JournalFile& journal, bool durable = true);
// Closes the journal and removes it: nothing is left in it.
bool RemoveJournalFile(JournalFile& journal);

// The lines of a stretch of the journal from its end back to its start, each without its line
// end, in a buffer of a fixed size; a line cut short at the stretch's end (by a stop) is no
// line. A line longer than any the program writes comes back empty.
class JournalLinesBackward {
public:
    JournalLinesBackward(const JournalFile& journal, uint64_t start, uint64_t end);
    // The line before the last one given, and the offset it starts at; false at the start.
    bool Previous(std::string* line, uint64_t* at);
    // False when a read of the file failed (the lines then end early).
    bool ok() const { return ok_; }

private:
    bool Load(uint64_t upTo);
    platform::FileHandle file_;
    uint64_t start_, next_;  // [start_, next_): the whole lines not given yet
    uint64_t bufferStart_ = 0;
    std::string buffer_;
    bool ok_ = true;
};

// The same from the start onward.
class JournalLinesForward {
public:
    JournalLinesForward(const JournalFile& journal, uint64_t start, uint64_t end);
    bool Next(std::string* line, uint64_t* at);
    bool ok() const { return ok_; }

private:
    platform::FileHandle file_;
    uint64_t next_, end_;
    uint64_t bufferStart_ = 0;
    std::string buffer_;
    bool ok_ = true;
};

// True when the journal holds a run as the program writes every journal: its first line that is
// not empty after the header is a run's own line. Read from the start, a few lines at most, so
// that a journal of no run (however long) is known for one at once, not read to its end.
// *readFailed: false came of a read that failed (the system's error says why), not of the text.
bool JournalBeginsWithRun(const JournalFile& journal, bool* readFailed = nullptr);

// Longer than any line the program writes: a rename of two 259-character names, each unit
// escaped at up to six bytes, is some 3 KB.
constexpr size_t kLongestJournalLine = 16384;
