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
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::string folder;
};

// Fills options from argv; on a usage error returns false with the reason in error.
bool ParseCommandLine(int argc, char** argv, CliOptions* options, std::string* error);

extern const char* const kUsageText;
