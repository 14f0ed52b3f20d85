// The journal's text: one line per record, fields between tabs, UTF-8. Pure functions, no file.
//
//   # Korvane's journal: ...                 the header, the file's first line
//   run	TIME	MODE	[WALK]                  a run begins (MODE: rename or dates); WALK: the
//                                            mark of the console's walk over several folders
//                                            that the run is one of (the same in every folder
//                                            of that walk)
//   entry	NAME	[folder]                      a file of the folder (with "folder": a subfolder),
//                                            in the folder's order before the run (runs that
//                                            reorder the folder)
//   batch	MARK	TIME                        records that are made durable together, before
//                                            any of their changes; MARK is the run's mark, which
//                                            a reservation of a new name carries; TIME, when
//                                            they were written
//   rename	OLD	NEW	[SIZE]                     a rename, recorded before it is made; SIZE: the
//                                            file's length in bytes then (older journals have
//                                            none), so that a file a pull emptied is told
//   times	NAME	ACCESS	WRITE	CREATION|-	ATTRIBUTES	NEW|-
//                                            a change of times (and of the read-only marks)
//   failed	[K]                               the change of the K-th record before this line
//                                            (1 when K is left out) was not made
//   synced                                   the changes of the batch are on the medium
//   reorder	FOLDER	names|times|original	MARK	[folders]	[moves]
//                                            the folder's entries are written anew in that
//                                            order through the subfolder FOLDER; the moves'
//                                            reservations hold MARK; with "folders", the
//                                            folder's subfolders move too; with "moves", every
//                                            name it takes out is recorded ("out", "aside"),
//                                            and a recovery brings back nothing else
//   subfolder	NAME                            a name the reorder makes, recorded before it is
//                                            made; what it names is told by its shape alone
//                                            (own_names.h), so that a journal of any age reads:
//                                            IsNumberedName (".korvane-" and four capital hex
//                                            digits): a second subfolder the files move over
//                                            into, or first its probe, an empty file of that
//                                            name; IsFillerName ("korv", four small hex digits,
//                                            dashes, ".tmp"): an empty filler of a gap in the
//                                            folder or a padding file in a subfolder; any other
//                                            shape: nothing of the program's, left alone
//   out	NAME	[folder]                         the reorder takes the folder's file (with
//                                            "folder": subfolder) NAME into its subfolder;
//                                            recorded before it moves
//   aside	NAME	TEMP                           the reorder renames the subfolder NAME to TEMP
//                                            within the folder, to write it back in its place;
//                                            recorded before it is renamed
//   reordered                                the reorder is done
//   end                                      the run ended (a run killed has none)
//   undo	TIME	R	MARK                         an undo of the run begins, its last R records done;
//                                            its reservations carry MARK
//   undone	R                                 the run's last R records are undone, on the medium
//
// A name's tabs, line breaks, control characters, backslashes and bytes that are no UTF-8 are
// written as escapes (\t \n \r \\ \xHH \uHHHH), so that every name reads back as it was.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// The header line with its line end.
inline constexpr char kJournalHeader[] =
    "# Korvane's journal: what its runs changed in this folder, so that \"korvane --undo\" can put it back.\n";

struct JournalLine {
    enum class Kind {
        Other,  // a comment, or no line the program writes
        Run,
        Entry,
        Batch,
        Rename,
        Times,
        Failed,
        Synced,
        Reorder,
        Subfolder,
        Out,
        Aside,
        Reordered,
        End,
        Undo,
        Undone,
    };
    Kind kind = Kind::Other;
    std::u16string name;        // Rename: the old name; Entry, Times, Out: the file's; Reorder, Subfolder,
                                // Aside: the folder's
    std::u16string newName;     // Rename; Aside: the name it is set aside under
    platform::FileState old{};  // Times: what the change replaced
    bool hasNewTime = false;    // Times
    bool hasSize = false;       // Rename: its SIZE is given
    uint64_t size = 0;          // Rename: the file's length when it was recorded
    platform::PreciseTime time{};  // Times: the new time; Run, Undo, Batch: when it began
    std::string word;           // Run: the mode; Reorder: the order
    std::string mark;           // Batch, Reorder, Undo: the mark of the run (or undo) that wrote it;
                                // Run: the mark of its walk (empty: a run of its own)
    bool folders = false;       // Entry, Out: the entry is a subfolder; Reorder: subfolders move too
    bool moves = false;         // Reorder: every name it takes out is recorded
    uint32_t count = 0;         // Failed: K; Undo, Undone: R
};

bool IsRecord(const JournalLine& line);

// The orders a reorder line names: the run's final names, their times, the order before the run.
inline constexpr char kOrderByNames[] = "names";
inline constexpr char kOrderByTimes[] = "times";
inline constexpr char kOrderBefore[] = "original";

// The word a run's first line names its mode by: "dates" for a run that changes times (the date
// mode), else "rename" (the clean mode renames too).
const char* JournalModeWord(bool dates);

// The line's text, without its line end.
std::string JournalLineText(const JournalLine& line);
// Appends a name as a field, escaped.
void AppendJournalName(std::string& out, const Char* name);

// True when the text from `at` on begins as a run's own first line does: a quick look, for
// readers that pass over long stretches of lines looking for runs.
bool BeginsAsRunLine(const std::string& text, size_t at = 0);

// What a line (without its line end) stands for; Other for anything the program does not
// write, a field that no name gives included.
JournalLine ParseJournalLine(const std::string& text);
