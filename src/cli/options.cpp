#include "cli/options.h"

#include <cstring>

const char* const kUsageText =
    "usage: korvane [options] FOLDER\n"
    "\n"
    "Puts the music files of FOLDER (not its subfolders) into a random order for players that\n"
    "play files in name or date order. FOLDER may also name a file: its folder is used.\n"
    "\n"
    "options:\n"
    "  -m, --mode rename|dates|clean     rename: a random four-digit prefix before each name\n"
    "                                    (an earlier prefix is replaced); dates: random access\n"
    "                                    and modification times; clean: strip the prefixes.\n"
    "                                    Default: rename\n"
    "  -t, --tags                        build the name from the Title tag (rename mode)\n"
    "  -a, --artist                      with --tags: put the Artist before the Title\n"
    "  -s, --separator minus|dot|space   after the number: \" - \", \". \" or \" \". Default: minus\n"
    "  -x, --translit                    Cyrillic letters of new names in Latin letters\n"
    "  -p, --playlist                    write the folder's .m3u playlist\n"
    "  -q, --quiet                       no progress bar\n"
    "  -h, --help                        show this help\n"
    "  -V, --version                     show the version\n"
    "\n"
    "POSIX systems cannot set a file's creation time: the dates mode sets the last-access and\n"
    "last-write times only.\n"
    "\n"
    "examples:\n"
    "  korvane ~/Music/car                 0417 - Song.mp3, 5120 - Other.ogg, ...\n"
    "  korvane -t -a -s dot ~/Music/car    0033. The Band - Live.mp3\n"
    "  korvane --mode clean ~/Music/car    Song.mp3 again\n"
    "  korvane --mode dates -p /media/usb  new file times and usb.m3u\n"
    "\n"
    "exit status: 0 every file done, 1 some file failed, 2 usage error or unusable folder\n";

namespace {

bool TakeValue(int argc, char** argv, int* i, const char* arg, const char* longName, char shortName,
               const char** value) {
    size_t n = std::strlen(longName);
    if (std::strncmp(arg, longName, n) == 0 && arg[n] == '=') {
        *value = arg + n + 1;
        return true;
    }
    if (std::strcmp(arg, longName) == 0 || (arg[0] == '-' && arg[1] == shortName && arg[2] == 0)) {
        *value = *i + 1 < argc ? argv[++*i] : nullptr;
        return true;
    }
    return false;
}

// The flags that take no value, by their short letter.
bool SetFlag(char flag, CliOptions* options) {
    switch (flag) {
        case 't': options->tags = true; return true;
        case 'a': options->artist = true; return true;
        case 'x': options->translit = true; return true;
        case 'p': options->playlist = true; return true;
        case 'q': options->quiet = true; return true;
        case 'h': options->help = true; return true;
        case 'V': options->version = true; return true;
        default: return false;
    }
}

char LongFlag(const char* arg) {
    static const struct { const char* name; char flag; } kFlags[] = {
        {"--tags", 't'}, {"--artist", 'a'}, {"--translit", 'x'}, {"--playlist", 'p'},
        {"--quiet", 'q'}, {"--help", 'h'}, {"--version", 'V'},
    };
    for (const auto& entry : kFlags)
        if (std::strcmp(arg, entry.name) == 0) return entry.flag;
    return 0;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, CliOptions* options, std::string* error) {
    bool onlyFolders = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = nullptr;
        if (onlyFolders || arg[0] != '-' || arg[1] == 0) {
            if (!options->folder.empty()) {
                *error = "only one FOLDER may be given";
                return false;
            }
            options->folder = arg;
        } else if (std::strcmp(arg, "--") == 0) {
            onlyFolders = true;
        } else if (TakeValue(argc, argv, &i, arg, "--mode", 'm', &value)) {
            if (value && std::strcmp(value, "rename") == 0) options->mode = CliOptions::Mode::Rename;
            else if (value && std::strcmp(value, "dates") == 0) options->mode = CliOptions::Mode::Dates;
            else if (value && std::strcmp(value, "clean") == 0) options->mode = CliOptions::Mode::Clean;
            else {
                *error = "--mode takes rename, dates or clean";
                return false;
            }
        } else if (TakeValue(argc, argv, &i, arg, "--separator", 's', &value)) {
            if (value && std::strcmp(value, "minus") == 0) options->separator = CliOptions::Separator::Minus;
            else if (value && std::strcmp(value, "dot") == 0) options->separator = CliOptions::Separator::Dot;
            else if (value && std::strcmp(value, "space") == 0) options->separator = CliOptions::Separator::Space;
            else {
                *error = "--separator takes minus, dot or space";
                return false;
            }
        } else if (arg[1] == '-') {
            char flag = LongFlag(arg);
            if (!flag || !SetFlag(flag, options)) {
                *error = std::string("unknown option ") + arg;
                return false;
            }
        } else {
            // One or more short flags given together, as in -ta.
            for (const char* flag = arg + 1; *flag; ++flag) {
                if (!SetFlag(*flag, options)) {
                    *error = std::string("unknown option -") + *flag;
                    return false;
                }
            }
        }
    }
    if (options->help || options->version) return true;
    if (options->folder.empty()) {
        *error = "no FOLDER given";
        return false;
    }
    if (options->artist && !options->tags) {
        *error = "--artist goes with --tags";
        return false;
    }
    if (options->mode != CliOptions::Mode::Rename && (options->tags || options->translit)) {
        *error = "--tags and --translit go with --mode rename";
        return false;
    }
    return true;
}
