// korvane-cli's words from its command line. The system's split (CommandLineToArgvW, which
// splits as the C runtime does) stands for every command line whose words hold no quote: that is
// every line the program can take, since no option, no value and no Windows name holds one.
// A quote left in a word comes from a backslash just before it, and cmd users write a folder
// that way: "E:\My Music\car\" is one word, E:\My Music\car", and since the quote does not end
// it, the words after it go into it too ("E:\My Music\car\" -v is the one word
// E:\My Music\car" -v). Such a line is split again by the same rules but for one: a backslash
// (an odd run of them) before a quote that closes a quoted word, one that a blank or the end of
// the line follows, is the folder's backslash, and the quote closes the word.
#pragma once

#include <string>
#include <vector>

// True when a word (but the program's name, the first) holds a quote.
bool QuoteInWords(const std::vector<std::u16string>& words);

// The words of the line, the program's name first, by the rules above.
std::vector<std::u16string> SplitWithFolderBackslashes(const std::u16string& line);

// The words of another convention that ask for the help: /?, /h and /help, in any letter case.
bool AsksForHelp(const std::u16string& word);
