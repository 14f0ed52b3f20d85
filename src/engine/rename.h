// New names and renaming, for "Rename files" and "Clean Numeric Prefix".
#pragma once

#include "engine/run_state.h"
#include "engine/planned_change.h"
#include "tags/tag_fields.h"

// Renames one FileList entry in place and reports the outcome (exactly one ReportSuccess or
// ReportFailure). tags: the fields ReadTags has just filled for this file, whose Title (and
// Artist) then build the name; null when the name is built from the old name alone.
void RenameOneFile(RunState& run, const Char* oldName, TagFieldSet* tags);
// The same in two steps, so that a run can record a batch of renames before it makes them:
// the new name (asking the options as RenameOneFile does), then the rename and its report.
// ApplyRename is true when the file was renamed.
void PlanRename(RunState& run, const Char* oldName, TagFieldSet* tags, PlannedChange& change);
bool ApplyRename(RunState& run, const PlannedChange& change);

// Where the base name begins: past the leading digits and then past any blanks, dots, minus
// signs and underscores. A name with nothing else before its extension keeps its whole stem.
const Char* StripNumericPrefix(const Char* name);

// "FAILED (rename file)", or "FAILED (rename folder)" in the walk's album shuffle.
const Char* RenamePhrase(const RunState& run);

// Writes number as the four-digit prefix, the separator and baseName into newName
// (kPathCapacity units), transliterated when asked. False (newName untouched) when it does not fit.
bool BuildNewName(const RunState& run, uint32_t number, const Char* separator, const Char* baseName, Char* newName);

// Composes TagBaseName (kPathCapacity units) from the tags (their blanks trimmed in place) and
// the old name's extension, leaving room for a prefix of prefixUnits before it (4 digits and
// the separator); false when there is no Title.
bool BuildTagBaseName(const RunState& run, const Char* oldName, TagFieldSet& tags, uint32_t prefixUnits,
                      Char* tagBaseName);
