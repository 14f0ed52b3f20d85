#include "cli/folder_hints.h"

#include "cli/console_system.h"
#include "cli/usage.h"
#include "platform/platform.h"

namespace console {

namespace {

bool Resolves(const std::string& word, bool* namedFile) {
    Char folderPath[platform::kPathCapacity];
    std::string ignored;
    return ResolveFolder(word, folderPath, namedFile, &ignored);
}

}  // namespace

std::string OptionLikeFolderHint(const std::string& word) {
    bool namedFile = false;
    if (word.empty() || !Resolves(word, &namedFile)) return "";
    const std::string here = std::string(".") + char(platform::kPathSeparator) + word;
    return word + (namedFile ? " is a file" : " is a folder") + ": to give it, write " + here + " or put -- before it";
}

std::string SplitPathHint(char** argv, const std::vector<int>& folderWords, int word) {
    // The FOLDER words next to each other in argv around this one, up to a few on each side.
    constexpr int kReach = 8;
    int first = word, last = word;
    auto isFolderWord = [&](int at) {
        for (int folderWord : folderWords)
            if (folderWord == at) return true;
        return false;
    };
    while (first > 1 && word - first < kReach && isFolderWord(first - 1)) --first;
    while (last - word < kReach && isFolderWord(last + 1)) ++last;
    // The fewest words that make a path, nearest to this one first.
    for (int count = 2; count <= last - first + 1; ++count) {
        for (int start = word - count + 1; start <= word; ++start) {
            if (start < first || start + count - 1 > last) continue;
            std::string path = argv[start];
            for (int at = start + 1; at < start + count; ++at) path += std::string(" ") + argv[at];
            bool namedFile = false;
            if (Resolves(path, &namedFile))
                return path + (namedFile ? " is one file" : " is one folder") +
                       ": a path with blanks goes in quotes: " + CommandLineWord(path);
        }
    }
    return "";
}

std::string NothingToUndoReason(const UnrecordedShuffle& shuffle) {
    if (!shuffle.shown) return "";
    return shuffle.journal ? ": its journal holds no run (runs with --no-journal and shuffles made by older versions of the window are not recorded)"
                           : ": it has no journal (runs with --no-journal and shuffles made by older versions of the window keep none)";
}

std::string CleanInstead(bool recursive) {
    return std::string("the names before that shuffle were not recorded; --mode clean") +
           (recursive ? " -r" : "") + " takes the numbers off them";
}

}  // namespace console
