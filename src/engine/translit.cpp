// The Cyrillic letters of a new name become Latin letters, by the alphabet the name is written
// in (translit_tables.cpp); every other unit stays. Pure: no system is asked anything.
#include "engine/translit.h"

#include "engine/translit_tables.h"
#include "text/utf16.h"

namespace {

// The name as it is spelled: its letters composed, and the alphabet it is written in.
struct Source {
    Char text[platform::kPathCapacity];
    uint32_t length = 0;
    Alphabet alphabet = Alphabet::Russian;
};

// A decomposed Cyrillic letter (и and U+0306, as macOS writes names) becomes the one letter it
// is, so that it is spelled like the precomposed one; never longer than the name.
void Compose(const Char* name, uint32_t length, Source& source) {
    for (uint32_t at = 0; at < length; ++at) {
        const Char composed = at + 1 < length ? ComposedCyrillic(name[at], name[at + 1]) : Char(0);
        source.text[source.length++] = composed ? composed : name[at];
        if (composed) ++at;
    }
    source.text[source.length] = 0;
}

// A unit that belongs to a word: a Latin, Greek or Cyrillic letter, or a combining mark on one.
// Anything else (blanks, digits, dashes, dots, underscores, brackets, other signs) ends a word.
bool IsWordUnit(Char unit) {
    if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z')) return true;
    if (unit >= 0x00C0 && unit <= 0x024F) return unit != 0x00D7 && unit != 0x00F7;
    return unit >= 0x0300 && unit <= 0x052F;
}

// A letter begins a word at the name's start and after a unit that is no part of a word; an
// apostrophe after a letter is inside its word (п'ять), one after anything else is a quote.
bool StartsWord(const Source& source, uint32_t at) {
    if (at == 0) return true;
    const Char previous = source.text[at - 1];
    if (IsApostrophe(previous)) return at < 2 || !IsWordUnit(source.text[at - 2]);
    return !IsWordUnit(previous);
}

// What the item at `at` (a Cyrillic letter, an apostrophe that is dropped, a surrogate pair
// kept whole, or any other single unit) becomes, how many units of input it takes, and how
// long its output is in units and in the units the system counts a name's length in.
struct Piece {
    Char text[kLongestSpelling];
    uint32_t taken = 1;
    uint32_t units = 0;
    uint32_t nameUnits = 0;
};

Piece OutputOf(const Source& source, uint32_t at) {
    Piece piece;
    const Char* unit = source.text + at;
    // The apostrophe inside a Ukrainian or Belarusian word (м'ята) is not written.
    if (IsApostrophe(*unit) && DropsApostrophe(source.alphabet) && at > 0 && IsCyrillicLetter(unit[-1]) &&
        IsCyrillicLetter(unit[1]))
        return piece;
    bool capital = false;
    const LetterPlace place{StartsWord(source, at), at ? unit[-1] : Char(0)};
    if (const Char* latin = SpellCyrillicLetter(source.alphabet, *unit, place, &capital)) {
        while (latin[piece.units] && piece.units < kLongestSpelling) {
            piece.text[piece.units] = latin[piece.units];
            ++piece.units;
        }
        // A capital gives a capital followed by small letters (Щ: Shch).
        if (capital && piece.units && piece.text[0] >= u'a' && piece.text[0] <= u'z')
            piece.text[0] = Char(piece.text[0] - (u'a' - u'A'));
        piece.nameUnits = piece.units;
        return piece;
    }
    piece.taken = piece.units = CharacterUnits(unit);
    for (uint32_t i = 0; i < piece.units; ++i) piece.text[i] = unit[i];
    piece.nameUnits = platform::NameUnitsOf(unit);
    return piece;
}

struct Output {
    Char text[platform::kPathCapacity];
    uint32_t units = 0;
    uint32_t nameUnits = 0;
};

// Appends the output of source[from, to) to out; stops before the first item that would take
// out past limit name units or past unitLimit units.
void AppendOutput(const Source& source, uint32_t from, uint32_t to, Output& out, uint32_t limit, uint32_t unitLimit) {
    while (from < to) {
        Piece piece = OutputOf(source, from);
        if (piece.nameUnits > limit - out.nameUnits || piece.units > unitLimit - out.units) break;
        for (uint32_t i = 0; i < piece.units; ++i) out.text[out.units++] = piece.text[i];
        out.nameUnits += piece.nameUnits;
        from += piece.taken;
    }
}

// The length of source[from, to) in name units, as it is.
uint32_t InputLength(const Source& source, uint32_t from, uint32_t to) {
    uint32_t total = 0;
    for (; from < to; from += CharacterUnits(source.text + from)) total += platform::NameUnitsOf(source.text + from);
    return total;
}

// The output of source[from, to) without a limit: its length in units and in name units.
Output Measure(const Source& source, uint32_t from, uint32_t to) {
    Output length;
    while (from < to) {
        Piece piece = OutputOf(source, from);
        length.units += piece.units;
        length.nameUnits += piece.nameUnits;
        from += piece.taken;
    }
    return length;
}

}  // namespace

void TransliterateName(Char* name) {
    uint32_t length = 0;
    while (length < platform::kPathCapacity - 1 && name[length]) ++length;
    Source source;
    Compose(name, length, source);
    source.alphabet = AlphabetOfName(source.text, source.length);
    // Growth stops at the longest name a file system takes; a longer name never grows.
    const uint32_t own = InputLength(source, 0, source.length);
    const uint32_t limit = own > kLongestFileName ? own : kLongestFileName;
    // The extension is never cut.
    const uint32_t unitLimit = platform::kPathCapacity - 1;
    const uint32_t dot = uint32_t(FindExtension(source.text) - source.text);
    Output extension = Measure(source, dot, source.length);
    // An extension that cannot be kept whole leaves the name as it was.
    if (extension.nameUnits > limit || extension.units > unitLimit) return;
    // The base name gives up its last whole letters when the result would not fit.
    Output out;
    AppendOutput(source, 0, dot, out, limit - extension.nameUnits, unitLimit - extension.units);
    AppendOutput(source, dot, source.length, out, limit, unitLimit);
    out.text[out.units] = 0;
    for (uint32_t i = 0; i <= out.units; ++i) name[i] = out.text[i];
}
