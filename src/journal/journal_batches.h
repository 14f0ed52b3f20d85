// The batches of a run that keeps a journal: its planned changes (planned_change.h) recorded
// together, made durable by one sync before the first of them is made, then made one by one;
// the sync of the next batch (or the run's end) settles them.
#pragma once

#include <string>
#include <vector>

#include "engine/planned_change.h"
#include "journal/journal.h"
#include "engine/taken_names.h"

struct RunState;

// The changes a run that keeps a journal has planned and not yet made: recorded together,
// then made one by one, then made durable together.
struct ChangeBatch {
    std::vector<PlannedChange> changes;
    TakenNames names;       // every name of its changes (a name that may be among them ends it)
    // How many changes it takes before it is made (SizeBatches).
    uint32_t limit = kLargestBatch;
    uint32_t made = 0;      // batches of the run made so far
    TakenNames taken;       // the folder's names: its listing and the run's renames since
};

// Makes a planned change (or reports the failure it already is) with its report; false when
// nothing of the file changed.
bool ApplyPlannedChange(RunState& run, const PlannedChange& change);
// A longer run's batches hold about this many changes each, so that what a batch keeps (some
// 600 bytes a change) stays a few megabytes however large the folder.
constexpr uint32_t kLongRunBatch = 4096;

// The batches of a run of `files` changes: one for a run of up to kLargestBatch; a longer run's
// of about kLongRunBatch each, of one size, so that the last is not a small one with a sync of
// its own.
void SizeBatches(ChangeBatch& batch, uint32_t files);
// Records the batch in hand, makes the records durable, then makes its changes.
void FinishBatch(RunState& run);
// The two halves of FinishBatch, for a walk whose folders share one sync of their records:
// RecordBatch writes the records (sync: and makes them durable); false when they cannot be.
// MakeBatch then makes the changes (recorded: their records are on the medium; written: they
// were written before, and are made whole whatever stop was asked since).
bool RecordBatch(RunState& run, bool sync);
void MakeBatch(RunState& run, bool recorded, bool written);
// Adds a planned change to the batch, which is made first when it is full or already holds
// one of the change's names (the folder must tell each unsynced record's fate alone).
void AddToBatch(RunState& run, PlannedChange& change);
