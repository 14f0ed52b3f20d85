// The AppleDouble companions macOS writes beside every file on a volume that keeps no resource
// forks (FAT and exFAT sticks, network shares): "._" and the file's own name, a few KB of
// Finder data and resource fork. They carry the music extension of their file, but are no music.
#pragma once

#include "text/text.h"

// True when the file of that bare name (in the current directory) is such a companion: its
// name begins with "._" and its first four bytes are the AppleDouble magic 00 05 16 07.
// Only such names are opened: macOS gives its companions no other name, and opening every file
// would add an open and a read of its first block to a run that otherwise reads no file.
bool IsAppleDoubleCompanion(const Char* name);
