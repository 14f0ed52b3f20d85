// The console program's command line.
#pragma once

#include <string>
#include <vector>

#include "engine/run_options.h"

struct CliOptions {
    using Mode = RunOptions::Mode;
    using Separator = RunOptions::Separator;
    Mode mode = Mode::Rename;
    Separator separator = Separator::Minus;
    bool tags = false;
    bool artist = false;
    bool translit = false;
    bool playlist = false;
    bool spread = false;
    bool albums = false;
    bool dryRun = false;
    bool verbose = false;
    bool quiet = false;
    bool undo = false;
    bool noJournal = false;
    bool reorder = false;
    bool recursive = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> folders;  // in the order given, at least one
    std::vector<int> folderWords;      // the place of each in argv
};

// Fills options from argv by the GNU rules: options before or after the FOLDERs; short options
// given together (-ta), with their value attached (-mclean) or as the next word; --name=value
// or --name value; a long name may be shortened to any prefix that no other option shares,
// but for --no-journal, which is taken only in full; after "--" every word is a FOLDER. On a
// usage error returns false with the reason in error, which names the values an option
// takes and the option a mistyped one most likely meant, and with the word of argv that was
// refused as an option in refusedWord (when that is given), or nothing when no word was.
bool ParseCommandLine(int argc, char** argv, CliOptions* options, std::string* error,
                      std::string* refusedWord = nullptr);

// The option that a word of another convention names ("n" or "dry-run" of /n or /dry-run), as
// it is written here (-n, --dry-run); empty when it names none.
std::string OptionNamed(const std::string& name);
