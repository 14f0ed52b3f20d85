// Whether a record of the journal may be carried out in the run's folder. The journal comes
// with the folder and may be a stranger's: a record is carried out only when its names are bare
// names of files the run takes for music, and the file it acts on, where it is there, is a
// regular file itself (no link, no folder, no FIFO).
#pragma once

#include <functional>

#include "journal/journal_text.h"

// 0 when the record may be carried out; else the code that says why not. isMusic: whether the
// run takes a bare name for a music file's.
uint32_t RecordRefusal(const JournalLine& record, const std::function<bool(const Char*)>& isMusic);

// True when the record gave its file content and the file at path (where the record puts it
// now) is an empty regular file: a pull of the stick emptied it (the kernel's vfat had written
// the rename's new entry before the file's start and size). False for older records, which
// give no size.
bool EmptiedByPull(const JournalLine& record, const Char* path);
