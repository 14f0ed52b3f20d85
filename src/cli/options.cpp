#include "cli/options.h"

#include <cstring>
#include <vector>

#include "cli/nearest_word.h"

namespace {

enum class Id {
    Mode, Tags, Artist, Separator, Translit, Playlist, Spread, Albums, DryRun, Reorder, Recursive, Undo, NoJournal, Verbose, Quiet,
    Help, Version
};

struct OptionSpec {
    Id id;
    char shortName;  // 0: a long name only
    const char* longName;
    bool takesValue;
    // Never taken from a prefix: a slip of the keyboard must not make a run that cannot be undone.
    bool fullNameOnly;
    // Taken with --undo: it says nothing of how a run renames or dates.
    bool goesWithUndo;
};

const OptionSpec kOptions[] = {
    {Id::Mode, 'm', "mode", true, false, false},          {Id::Tags, 't', "tags", false, false, false},
    {Id::Artist, 'a', "artist", false, false, false},     {Id::Separator, 's', "separator", true, false, false},
    {Id::Translit, 'x', "translit", false, false, false}, {Id::Playlist, 'p', "playlist", false, false, false},
    {Id::Spread, 0, "spread", false, false, false},       {Id::Albums, 0, "albums", false, false, false},
    {Id::DryRun, 'n', "dry-run", false, false, true},     {Id::Reorder, 0, "reorder", false, false, false},
    {Id::Recursive, 'r', "recursive", false, false, true},
    {Id::Undo, 0, "undo", false, false, true},            {Id::NoJournal, 0, "no-journal", false, true, false},
    {Id::Verbose, 'v', "verbose", false, false, true},    {Id::Quiet, 'q', "quiet", false, false, true},
    {Id::Help, 'h', "help", false, false, false},         {Id::Version, 'V', "version", false, false, false},
};

// The words of --mode and --separator, in the order of their enumerations.
const std::vector<std::string> kModeWords = {"rename", "dates", "clean"};
const std::vector<std::string> kSeparatorWords = {"minus", "dot", "space"};

// "a, b or c" (or "a, b and c")
std::string Listed(const std::vector<std::string>& words, const char* last = " or ") {
    std::string list;
    for (size_t k = 0; k < words.size(); ++k) list += (k == 0 ? "" : k + 1 == words.size() ? last : ", ") + words[k];
    return list;
}

const std::vector<std::string>& ValueWords(Id id) { return id == Id::Mode ? kModeWords : kSeparatorWords; }

std::string LongForm(const OptionSpec& spec) { return std::string("--") + spec.longName; }

bool Refuse(std::string* error, const std::string& why) {
    *error = why;
    return false;
}

// "; did you mean --NAME?" for the long option nearest to typed, or nothing.
std::string Hint(const std::string& typed) {
    std::vector<std::string> names;
    for (const OptionSpec& spec : kOptions) names.push_back(spec.longName);
    std::string nearest = NearestWord(typed, names);
    return nearest.empty() ? "" : "; did you mean --" + nearest + "?";
}

// The option a long name (without its dashes and value) stands for: the option of that very
// name, else the one option it is a prefix of. Null with the reason when there is none.
const OptionSpec* FindLong(const std::string& name, const std::string& word, std::string* error) {
    std::vector<const OptionSpec*> prefixOf;
    const OptionSpec* fullOnly = nullptr;
    for (const OptionSpec& spec : kOptions) {
        if (name == spec.longName) return &spec;
        if (name.empty() || std::strncmp(spec.longName, name.c_str(), name.size()) != 0) continue;
        if (spec.fullNameOnly) fullOnly = &spec;
        else prefixOf.push_back(&spec);
    }
    if (prefixOf.size() == 1) return prefixOf[0];
    if (prefixOf.size() > 1) {
        std::vector<std::string> names;
        for (const OptionSpec* spec : prefixOf) names.push_back(LongForm(*spec));
        Refuse(error, "--" + name + " is ambiguous: " + Listed(names));
    } else if (fullOnly) {
        Refuse(error, "--" + name + " is not taken for " + LongForm(*fullOnly) +
                          ", which must be given in full: a run without a journal cannot be undone");
    } else {
        Refuse(error, "unknown option " + word + Hint(name));
    }
    return nullptr;
}

const OptionSpec* FindShort(char letter) {
    for (const OptionSpec& spec : kOptions)
        if (spec.shortName && spec.shortName == letter) return &spec;
    return nullptr;
}

template <typename Enum>
bool TakeWord(const std::string& value, Id id, Enum* out) {
    const std::vector<std::string>& words = ValueWords(id);
    for (size_t k = 0; k < words.size(); ++k) {
        if (value != words[k]) continue;
        *out = Enum(k);
        return true;
    }
    return false;
}

// Sets what the option says; false with the reason for a value it does not take.
bool Apply(const OptionSpec& spec, const std::string& value, CliOptions* options, std::string* error) {
    switch (spec.id) {
        case Id::Mode:
            if (TakeWord(value, spec.id, &options->mode)) return true;
            break;
        case Id::Separator:
            if (TakeWord(value, spec.id, &options->separator)) return true;
            break;
        case Id::Tags: options->tags = true; return true;
        case Id::Artist: options->artist = true; return true;
        case Id::Translit: options->translit = true; return true;
        case Id::Playlist: options->playlist = true; return true;
        case Id::Spread: options->spread = true; return true;
        case Id::Albums: options->albums = true; return true;
        case Id::DryRun: options->dryRun = true; return true;
        case Id::Reorder: options->reorder = true; return true;
        case Id::Recursive: options->recursive = true; return true;
        case Id::Undo: options->undo = true; return true;
        case Id::NoJournal: options->noJournal = true; return true;
        case Id::Verbose: options->verbose = true; return true;
        case Id::Quiet: options->quiet = true; return true;
        case Id::Help: options->help = true; return true;
        case Id::Version: options->version = true; return true;
    }
    return Refuse(error, LongForm(spec) + " takes " + Listed(ValueWords(spec.id)) + ", not '" + value + "'");
}

std::string NeedsValue(const std::string& shown, const OptionSpec& spec) {
    return shown + " needs a value: " + Listed(ValueWords(spec.id));
}

// "--undo takes no other option but --dry-run, --recursive, --verbose and --quiet"
std::string UndoRefusal() {
    std::vector<std::string> taken;
    for (const OptionSpec& spec : kOptions)
        if (spec.goesWithUndo && spec.id != Id::Undo) taken.push_back(LongForm(spec));
    return "--undo takes no other option but " + Listed(taken, " and ");
}

}  // namespace

std::string OptionNamed(const std::string& name) {
    if (name.size() == 1) {
        const OptionSpec* spec = FindShort(name[0]);
        return spec ? std::string("-") + spec->shortName : "";
    }
    std::string ignored;
    const OptionSpec* spec = name.empty() ? nullptr : FindLong(name, name, &ignored);
    return spec ? LongForm(*spec) : "";
}

bool ParseCommandLine(int argc, char** argv, CliOptions* options, std::string* error, std::string* refusedWord) {
    std::vector<std::string> folders;
    std::vector<int> folderWords;
    std::vector<const OptionSpec*> given;
    bool onlyFolders = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (onlyFolders || word.size() < 2 || word[0] != '-') {
            folders.push_back(word);
            folderWords.push_back(i);
            continue;
        }
        if (refusedWord) *refusedWord = word;  // kept only when the word is refused
        if (word == "--") {
            onlyFolders = true;
            continue;
        }
        // The value that follows an option as the next word; a word that is itself an option
        // is no value of this one (no value begins with a minus sign).
        auto nextValue = [&](std::string* value) {
            if (i + 1 >= argc || (argv[i + 1][0] == '-' && argv[i + 1][1] != 0)) return false;
            *value = argv[++i];
            return true;
        };
        if (word[1] == '-') {
            const size_t equals = word.find('=');
            const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const OptionSpec* spec = FindLong(name, word, error);
            if (!spec) return false;
            std::string value;
            if (!spec->takesValue && equals != std::string::npos) return Refuse(error, LongForm(*spec) + " takes no value");
            if (spec->takesValue && equals != std::string::npos) value = word.substr(equals + 1);
            else if (spec->takesValue && !nextValue(&value)) return Refuse(error, NeedsValue(LongForm(*spec), *spec));
            if (!Apply(*spec, value, options, error)) return false;
            given.push_back(spec);
            continue;
        }
        for (size_t at = 1; at < word.size(); ++at) {
            const OptionSpec* spec = FindShort(word[at]);
            if (!spec) {
                // "-dry-run" for "--dry-run": the hint looks at the whole word as a long name.
                const std::string hint = Hint(word.substr(1));
                return Refuse(error, std::string("unknown option -") + word[at] + (hint.empty() ? "" : " in " + word + hint));
            }
            std::string value;
            if (spec->takesValue) {
                if (at + 1 < word.size()) value = word.substr(at + 1);
                else if (!nextValue(&value)) return Refuse(error, NeedsValue(std::string("-") + spec->shortName, *spec));
            }
            if (!Apply(*spec, value, options, error)) return false;
            given.push_back(spec);
            if (spec->takesValue) break;
        }
    }
    if (refusedWord) refusedWord->clear();
    if (options->help || options->version) return true;
    if (folders.empty()) return Refuse(error, "no FOLDER given");
    options->folders = folders;
    options->folderWords = folderWords;
    if (options->undo)
        for (const OptionSpec* spec : given)
            if (!spec->goesWithUndo) return Refuse(error, UndoRefusal());
    if (options->artist && !options->tags) return Refuse(error, "--artist goes with --tags");
    if (options->mode != CliOptions::Mode::Rename && (options->tags || options->translit))
        return Refuse(error, "--tags and --translit go with --mode rename");
    if (options->mode == CliOptions::Mode::Clean && options->spread)
        return Refuse(error, "--spread goes with --mode rename or dates: a clean run puts nothing in a new order");
    if (options->albums) {
        if (!options->recursive) return Refuse(error, "--albums goes with -r: it renames the subfolders the walk goes into");
        if (options->mode == CliOptions::Mode::Dates)
            return Refuse(error, "--albums goes with --mode rename or clean: it gives folders prefixes or takes them away");
        // The songs keep their names: nothing of a song is read, and no playlist would list
        // the folders' new names.
        if (options->tags || options->spread || options->playlist)
            return Refuse(error, "--albums renames folders only: it takes no --tags, --spread or --playlist");
    }
    return true;
}
