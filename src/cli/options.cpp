#include "cli/options.h"

#include <getopt.h>

#include <cstring>

const char* const kUsageText =
    "usage: korvane [options] FOLDER\n"
    "       korvane --undo [-n] [-v] [-q] FOLDER\n"
    "\n"
    "Puts the music files of FOLDER (not its subfolders) into a random order for players that\n"
    "play files in name or date order. FOLDER may also name a file: its folder is used. Names\n"
    "that begin with a dot are left alone.\n"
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
    "  -p, --playlist                    write the folder's .m3u playlist (it replaces the old one)\n"
    "  -n, --dry-run                     show what would be done (\"old -> new\"), change nothing\n"
    "      --reorder                     then write the folder's entries in the new order, for\n"
    "                                    players that play a FAT stick in copy order\n"
    "      --undo                        undo the last run in FOLDER (again: the one before)\n"
    "      --no-journal                  do not record the run in FOLDER/.korvane-journal, so\n"
    "                                    that it cannot be undone\n"
    "  -v, --verbose                     print \"old -> new\" for every file changed\n"
    "  -q, --quiet                       no progress bar\n"
    "  -h, --help                        show this help\n"
    "  -V, --version                     show the version\n"
    "\n"
    "Every run that changes FOLDER records each change first in FOLDER/.korvane-journal; --undo\n"
    "puts the names and times of the last run back, never replacing a file.\n"
    "\n"
    "POSIX systems cannot set a file's creation time: the dates mode sets the last-access and\n"
    "last-write times only.\n"
    "\n"
    "examples:\n"
    "  korvane -n ~/Music/car              what a shuffle would do\n"
    "  korvane ~/Music/car                 0417 - Song.mp3, 5120 - Other.ogg, ...\n"
    "  korvane -t -a -s dot ~/Music/car    0033. The Band - Live.mp3\n"
    "  korvane --undo ~/Music/car          the names before that run again\n"
    "  korvane --mode clean ~/Music/car    Song.mp3 again\n"
    "  korvane --reorder /media/usb        shuffled, in that order on the stick\n"
    "\n"
    "exit status: 0 every file done, 1 some file failed (or the playlist was not saved),\n"
    "2 usage error or unusable folder, 130 interrupted\n";

namespace {

enum LongOnly { kUndo = 1000, kNoJournal, kReorder };

const option kLongOptions[] = {
    {"mode", required_argument, nullptr, 'm'},   {"tags", no_argument, nullptr, 't'},
    {"artist", no_argument, nullptr, 'a'},       {"separator", required_argument, nullptr, 's'},
    {"translit", no_argument, nullptr, 'x'},     {"playlist", no_argument, nullptr, 'p'},
    {"dry-run", no_argument, nullptr, 'n'},      {"verbose", no_argument, nullptr, 'v'},
    {"quiet", no_argument, nullptr, 'q'},        {"undo", no_argument, nullptr, kUndo},
    {"no-journal", no_argument, nullptr, kNoJournal}, {"reorder", no_argument, nullptr, kReorder},
    {"help", no_argument, nullptr, 'h'},         {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
const char kShortOptions[] = "m:tas:xpnvqhV";

// The words of --mode and --separator, in the order of their enumerations.
const char* const kModeWords[] = {"rename", "dates", "clean"};
const char* const kSeparatorWords[] = {"minus", "dot", "space"};

template <typename Enum, size_t N>
bool TakeWord(const char* value, const char* const (&words)[N], Enum* out) {
    for (size_t k = 0; k < N; ++k) {
        if (std::strcmp(value, words[k]) != 0) continue;
        *out = Enum(k);
        return true;
    }
    return false;
}

bool Refuse(std::string* error, const std::string& why) {
    *error = why;
    return false;
}

// What getopt_long could not take, in the program's words.
std::string Refusal(int code, const char* given) {
    if (code == ':') return std::string("option ") + given + " needs a value";
    return std::string("unknown option ") + given;
}

// The options that --undo takes: the ones that do not say how a run renames or dates.
bool OnlyUndoOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0) return true;
        if (arg[0] != '-' || arg[1] == 0) continue;
        static const char* const kAllowed[] = {"--undo", "--dry-run", "--verbose", "--quiet"};
        bool allowed = arg[1] != '-' && std::strspn(arg + 1, "nvq") == std::strlen(arg + 1);
        for (const char* name : kAllowed) allowed = allowed || std::strcmp(arg, name) == 0;
        if (!allowed) return false;
    }
    return true;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, CliOptions* options, std::string* error) {
    opterr = 0;
    optind = 0;  // a fresh scan, also when called a second time in one process
    for (;;) {
        int code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        if (code == -1) break;
        switch (code) {
            case 'm':
                if (!TakeWord(optarg, kModeWords, &options->mode)) return Refuse(error, "--mode takes rename, dates or clean");
                break;
            case 's':
                if (!TakeWord(optarg, kSeparatorWords, &options->separator))
                    return Refuse(error, "--separator takes minus, dot or space");
                break;
            case 't': options->tags = true; break;
            case 'a': options->artist = true; break;
            case 'x': options->translit = true; break;
            case 'p': options->playlist = true; break;
            case 'n': options->dryRun = true; break;
            case 'v': options->verbose = true; break;
            case 'q': options->quiet = true; break;
            case 'h': options->help = true; break;
            case 'V': options->version = true; break;
            case kUndo: options->undo = true; break;
            case kNoJournal: options->noJournal = true; break;
            case kReorder: options->reorder = true; break;
            default: {
                // A short option that is unknown or lacks its value names itself by optopt.
                std::string given = optopt && optopt < 256 ? std::string("-") + char(optopt) : argv[optind - 1];
                return Refuse(error, Refusal(code, given.c_str()));
            }
        }
    }
    if (options->help || options->version) return true;
    for (int i = optind; i < argc; ++i) {
        if (!options->folder.empty()) return Refuse(error, "only one FOLDER may be given");
        options->folder = argv[i];
    }
    if (options->folder.empty()) return Refuse(error, "no FOLDER given");
    if (options->undo && !OnlyUndoOptions(argc, argv))
        return Refuse(error, "--undo takes no other option but --dry-run, --verbose and --quiet");
    if (options->artist && !options->tags) return Refuse(error, "--artist goes with --tags");
    if (options->mode != CliOptions::Mode::Rename && (options->tags || options->translit))
        return Refuse(error, "--tags and --translit go with --mode rename");
    return true;
}
