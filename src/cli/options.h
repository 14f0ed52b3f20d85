// The console program's command line.
#pragma once

#include <string>

struct CliOptions {
    enum class Mode { Rename, Dates, Clean } mode = Mode::Rename;
    enum class Separator { Minus, Dot, Space } separator = Separator::Minus;
    bool tags = false;
    bool artist = false;
    bool translit = false;
    bool playlist = false;
    bool dryRun = false;
    bool verbose = false;
    bool quiet = false;
    bool undo = false;
    bool noJournal = false;
    bool reorder = false;
    bool help = false;
    bool version = false;
    std::string folder;
};

// Fills options from argv (getopt_long's rules: short options may be given together and take
// their value attached or as the next argument, --name=value or --name value); on a usage
// error returns false with the reason in error.
bool ParseCommandLine(int argc, char** argv, CliOptions* options, std::string* error);

extern const char* const kUsageText;
