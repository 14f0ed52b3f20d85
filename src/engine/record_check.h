// Whether a record of the journal may be carried out in the run's folder. The journal comes
// with the folder and may be a stranger's: a record is carried out only when its names are bare
// names of files the run takes for music, and the file it acts on, where it is there, is a
// regular file itself (no link, no folder, no FIFO).
#pragma once

#include "engine/run_state.h"
#include "engine/journal_text.h"

// 0 when the record may be carried out; else the code that says why not.
uint32_t RecordRefusal(const RunState& run, const JournalLine& record);
