// The Latin spellings of the Cyrillic letters of Windows-1251 for each alphabet that writes
// them, the letters by which a name tells its alphabet, and the decomposed forms of the
// letters. Every spelling is plain ASCII; translit.cpp puts them together into a name.
#pragma once

#include <cstdint>

#include "text/text.h"

enum class Alphabet { Russian, Belarusian, Ukrainian, Macedonian, Serbian };

// The alphabet a name is written in: the first of Belarusian, Ukrainian, Macedonian and
// Serbian whose own letters the name holds; Russian when it holds none of them.
Alphabet AlphabetOfName(const Char* name, uint32_t length);

// Where a letter stands, as far as a spelling depends on it.
struct LetterPlace {
    bool wordStart;  // the letter begins a word
    Char previous;   // the unit just before it; 0 at the name's start
};

// The spelling of letter in a name of the alphabet, standing at place: small Latin letters
// (empty for a letter that is dropped), at most kLongestSpelling of them; nullptr when letter
// is no Cyrillic letter of Windows-1251. *capital tells whether letter is a capital, whose
// spelling is then written with its first letter capitalised.
const Char* SpellCyrillicLetter(Alphabet alphabet, Char letter, LetterPlace place, bool* capital);
constexpr uint32_t kLongestSpelling = 4;

// One of the 94 Cyrillic letters of Windows-1251.
bool IsCyrillicLetter(Char unit);

// The forms of the apostrophe ('  ’  ʼ), and whether a name of the alphabet drops one that
// stands between two Cyrillic letters.
bool IsApostrophe(Char unit);
bool DropsApostrophe(Alphabet alphabet);

// The precomposed letter that letter followed by the combining mark is, for the Cyrillic
// letters of Windows-1251 that have a decomposed form (й ё ї ў ѓ ќ and their capitals); 0 for
// any other pair.
Char ComposedCyrillic(Char letter, Char mark);
