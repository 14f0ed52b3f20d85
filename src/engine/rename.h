// New names and renaming, for "Rename files" and "Clean Numeric Prefix".
#pragma once

#include "platform/platform.h"

// The new name of the file being renamed: 259 characters and a terminator.
extern Char NewName[platform::kPathCapacity];

// Renames one FileList entry in place and reports the outcome (exactly one ReportSuccess or
// ReportFailure). tagsRead: ReadTags has just filled TagFields for this file.
void RenameOneFile(const Char* oldName, bool tagsRead);

// Where the base name begins: past the leading digits and then past any blanks, dots, minus
// signs and underscores. A name with nothing else before its extension keeps its whole stem.
const Char* StripNumericPrefix(const Char* name);

// Writes the random four-digit prefix, the separator and baseName into NewName, transliterated
// when asked. Draws exactly one random number. False (NewName untouched) when it does not fit.
bool BuildNewName(const Char* baseName);

// Composes TagBaseName from TagFields (blanks trimmed) and the old name's extension; false
// when there is no Title.
bool BuildTagBaseName(const Char* oldName);
