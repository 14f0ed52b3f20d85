// Whether a record of the journal may be carried out in the run's folder. The journal comes
// with the folder and may be a stranger's: a record is carried out only when its names are bare
// names of files the run takes for music, and the file it acts on, where it is there, is a
// regular file itself (no link, no folder, no FIFO); a record of a renamed subfolder, only when
// its names are bare names of folders a walk goes into and it acts on a folder (no link).
#pragma once

#include "engine/run_state.h"
#include "engine/journal_text.h"

// 0 when the record may be carried out; else the code that says why not.
uint32_t RecordRefusal(const RunState& run, const JournalLine& record);

// True when the record gave its file content and the file at path (where the record puts it
// now) is an empty regular file: a pull of the stick emptied it (the kernel's vfat had written
// the rename's new entry before the file's start and size). False for older records, which
// give no size.
bool EmptiedByPull(const JournalLine& record, const Char* path);
