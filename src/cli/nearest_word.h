// The word of a list that a mistyped word most likely meant, for "did you mean" hints.
#pragma once

#include <string>
#include <vector>

// The number of single-letter steps (a letter put in, taken out, changed, or two neighbours
// swapped) that turn a into b.
size_t EditDistance(const std::string& a, const std::string& b);

// The first of the words nearest to typed, when it is near enough to be a likely typo: one
// step away for a word of up to four letters, two for a longer one. Empty when none is.
std::string NearestWord(const std::string& typed, const std::vector<std::string>& words);
