#include "cli/command_line_win32.h"

namespace {

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

}  // namespace

bool QuoteInWords(const std::vector<std::u16string>& words) {
    for (size_t k = 1; k < words.size(); ++k)
        if (words[k].find(u'"') != std::u16string::npos) return true;
    return false;
}

std::vector<std::u16string> SplitWithFolderBackslashes(const std::u16string& line) {
    std::vector<std::u16string> words;
    const size_t end = line.size();
    size_t at = 0;
    // The program's name: in quotes up to the next one, else up to the first blank.
    std::u16string name;
    if (end > 0 && line[0] == u'"') {
        for (at = 1; at < end && line[at] != u'"'; ++at) name += line[at];
        if (at < end) ++at;
    } else {
        for (; at < end && !IsBlank(line[at]); ++at) name += line[at];
    }
    words.push_back(name);
    for (;;) {
        while (at < end && IsBlank(line[at])) ++at;
        if (at >= end) break;
        std::u16string word;
        bool quoted = false;
        while (at < end && (quoted || !IsBlank(line[at]))) {
            const char16_t unit = line[at];
            if (unit == u'\\') {
                size_t backslashes = 0;
                for (; at < end && line[at] == u'\\'; ++at) ++backslashes;
                if (at >= end || line[at] != u'"') {
                    word.append(backslashes, u'\\');
                    continue;
                }
                // Before a quote each pair is one backslash; an even run leaves the quote to open
                // or close, an odd one makes it part of the word, but where it closes a quoted word.
                word.append(backslashes / 2, u'\\');
                if (backslashes % 2 == 0) continue;
                ++at;
                if (quoted && (at >= end || IsBlank(line[at]))) {
                    word += u'\\';
                    quoted = false;
                } else {
                    word += u'"';
                }
                continue;
            }
            ++at;
            if (unit != u'"') {
                word += unit;
            } else if (quoted && at < end && line[at] == u'"') {
                // Two quotes in a quoted word: one quote, and the quoted part ends.
                word += u'"';
                quoted = false;
                ++at;
            } else {
                quoted = !quoted;
            }
        }
        words.push_back(word);
    }
    return words;
}

bool AsksForHelp(const std::u16string& word) {
    std::u16string folded = word;
    for (char16_t& unit : folded)
        if (unit >= u'A' && unit <= u'Z') unit = char16_t(unit - u'A' + u'a');
    return folded == u"/?" || folded == u"/h" || folded == u"/help";
}
