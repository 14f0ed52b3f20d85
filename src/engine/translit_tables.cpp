// Every spelling of a Cyrillic letter in Latin letters, one table for each alphabet, with the
// standard each one follows. A table lists a letter by its capital and its small form and
// spells it in small letters; a capital is written with its first letter capitalised
// (Щ gives Shch, not SHCH), so that a name in capitals comes out in mixed case.
//
// A name is written by one alphabet as a whole (AlphabetOfName). A letter that its alphabet
// lacks is written as the alphabet it belongs to writes it: a Russian letter by the Russian
// table, any other by the alphabet that it marks (і ї є ґ Ukrainian, ў Belarusian, ѓ ќ ѕ
// Macedonian, ђ ћ ј љ њ џ Serbian). So all 94 Cyrillic letters of Windows-1251 have a
// spelling in every name.
#include "engine/translit_tables.h"

namespace {

struct Letter {
    Char capital;
    Char small;
    const Char* latin;                // inside a word; empty for a letter that is dropped
    const Char* wordStart = nullptr;  // at a word's start, where that differs
};

// A letter spelled otherwise after a given letter (small forms).
struct LetterPair {
    Char previous;
    Char small;
    const Char* latin;
};

// Russian: the program's own table, as it has always been (Щ Sch, Х H, Ц C, Ъ an
// apostrophe, Ы I, Ь dropped). A name of Russian letters alone is written by it.
const Letter kRussian[] = {
    {u'А', u'а', u"a"},  {u'Б', u'б', u"b"},   {u'В', u'в', u"v"},  {u'Г', u'г', u"g"},  {u'Д', u'д', u"d"},
    {u'Е', u'е', u"e"},  {u'Ё', u'ё', u"yo"},  {u'Ж', u'ж', u"zh"}, {u'З', u'з', u"z"},  {u'И', u'и', u"i"},
    {u'Й', u'й', u"y"},  {u'К', u'к', u"k"},   {u'Л', u'л', u"l"},  {u'М', u'м', u"m"},  {u'Н', u'н', u"n"},
    {u'О', u'о', u"o"},  {u'П', u'п', u"p"},   {u'Р', u'р', u"r"},  {u'С', u'с', u"s"},  {u'Т', u'т', u"t"},
    {u'У', u'у', u"u"},  {u'Ф', u'ф', u"f"},   {u'Х', u'х', u"h"},  {u'Ц', u'ц', u"c"},  {u'Ч', u'ч', u"ch"},
    {u'Ш', u'ш', u"sh"}, {u'Щ', u'щ', u"sch"}, {u'Ъ', u'ъ', u"'"},  {u'Ы', u'ы', u"i"},  {u'Ь', u'ь', u""},
    {u'Э', u'э', u"e"},  {u'Ю', u'ю', u"yu"},  {u'Я', u'я', u"ya"},
};

// Ukrainian: the national system of 2010 (Cabinet of Ministers of Ukraine, resolution 55 of
// 27 January 2010). Є Ї Й Ю Я have a first form at a word's start; зг is zgh, so that it is
// not read as zh; Ь and the apostrophe are not written.
const Letter kUkrainian[] = {
    {u'А', u'а', u"a"},     {u'Б', u'б', u"b"},         {u'В', u'в', u"v"},       {u'Г', u'г', u"h"},
    {u'Ґ', u'ґ', u"g"},     {u'Д', u'д', u"d"},         {u'Е', u'е', u"e"},       {u'Є', u'є', u"ie", u"ye"},
    {u'Ж', u'ж', u"zh"},    {u'З', u'з', u"z"},         {u'И', u'и', u"y"},       {u'І', u'і', u"i"},
    {u'Ї', u'ї', u"i", u"yi"}, {u'Й', u'й', u"i", u"y"}, {u'К', u'к', u"k"},      {u'Л', u'л', u"l"},
    {u'М', u'м', u"m"},     {u'Н', u'н', u"n"},         {u'О', u'о', u"o"},       {u'П', u'п', u"p"},
    {u'Р', u'р', u"r"},     {u'С', u'с', u"s"},         {u'Т', u'т', u"t"},       {u'У', u'у', u"u"},
    {u'Ф', u'ф', u"f"},     {u'Х', u'х', u"kh"},        {u'Ц', u'ц', u"ts"},      {u'Ч', u'ч', u"ch"},
    {u'Ш', u'ш', u"sh"},    {u'Щ', u'щ', u"shch"},      {u'Ь', u'ь', u""},        {u'Ю', u'ю', u"iu", u"yu"},
    {u'Я', u'я', u"ia", u"ya"},
};
const LetterPair kUkrainianPairs[] = {{u'з', u'г', u"gh"}};

// Belarusian: BGN/PCGN 1979, in plain ASCII: Ў is w; the soft sign (a prime there) and the
// apostrophe are not written, as a name cannot hold the double prime's quotation mark.
const Letter kBelarusian[] = {
    {u'А', u'а', u"a"},  {u'Б', u'б', u"b"},  {u'В', u'в', u"v"},  {u'Г', u'г', u"h"},  {u'Д', u'д', u"d"},
    {u'Е', u'е', u"ye"}, {u'Ё', u'ё', u"yo"}, {u'Ж', u'ж', u"zh"}, {u'З', u'з', u"z"},  {u'І', u'і', u"i"},
    {u'Й', u'й', u"y"},  {u'К', u'к', u"k"},  {u'Л', u'л', u"l"},  {u'М', u'м', u"m"},  {u'Н', u'н', u"n"},
    {u'О', u'о', u"o"},  {u'П', u'п', u"p"},  {u'Р', u'р', u"r"},  {u'С', u'с', u"s"},  {u'Т', u'т', u"t"},
    {u'У', u'у', u"u"},  {u'Ў', u'ў', u"w"},  {u'Ф', u'ф', u"f"},  {u'Х', u'х', u"kh"}, {u'Ц', u'ц', u"ts"},
    {u'Ч', u'ч', u"ch"}, {u'Ш', u'ш', u"sh"}, {u'Ы', u'ы', u"y"},  {u'Ь', u'ь', u""},   {u'Э', u'э', u"e"},
    {u'Ю', u'ю', u"yu"}, {u'Я', u'я', u"ya"},
};

// Macedonian: the official romanisation without diacritics, as in North Macedonia's
// passports (Ѓ gj, Ќ kj, Ѕ dz, Џ dzh, Ж zh, Ч ch, Ш sh, Ц c, Х h).
const Letter kMacedonian[] = {
    {u'А', u'а', u"a"},  {u'Б', u'б', u"b"},   {u'В', u'в', u"v"},  {u'Г', u'г', u"g"},  {u'Д', u'д', u"d"},
    {u'Ѓ', u'ѓ', u"gj"}, {u'Е', u'е', u"e"},   {u'Ж', u'ж', u"zh"}, {u'З', u'з', u"z"},  {u'Ѕ', u'ѕ', u"dz"},
    {u'И', u'и', u"i"},  {u'Ј', u'ј', u"j"},   {u'К', u'к', u"k"},  {u'Л', u'л', u"l"},  {u'Љ', u'љ', u"lj"},
    {u'М', u'м', u"m"},  {u'Н', u'н', u"n"},   {u'Њ', u'њ', u"nj"}, {u'О', u'о', u"o"},  {u'П', u'п', u"p"},
    {u'Р', u'р', u"r"},  {u'С', u'с', u"s"},   {u'Т', u'т', u"t"},  {u'Ќ', u'ќ', u"kj"}, {u'У', u'у', u"u"},
    {u'Ф', u'ф', u"f"},  {u'Х', u'х', u"h"},   {u'Ц', u'ц', u"c"},  {u'Ч', u'ч', u"ch"}, {u'Џ', u'џ', u"dzh"},
    {u'Ш', u'ш', u"sh"},
};

// Serbian: Serbian Latin (Gaj's alphabet) with its marks left off, as Serbian users write it
// where a keyboard or a device has no đ, ć, č, ž, š: Ђ dj, Ћ c, Ч c, Ж z, Ш s, Џ dz.
const Letter kSerbian[] = {
    {u'А', u'а', u"a"},  {u'Б', u'б', u"b"},  {u'В', u'в', u"v"},  {u'Г', u'г', u"g"},  {u'Д', u'д', u"d"},
    {u'Ђ', u'ђ', u"dj"}, {u'Е', u'е', u"e"},  {u'Ж', u'ж', u"z"},  {u'З', u'з', u"z"},  {u'И', u'и', u"i"},
    {u'Ј', u'ј', u"j"},  {u'К', u'к', u"k"},  {u'Л', u'л', u"l"},  {u'Љ', u'љ', u"lj"}, {u'М', u'м', u"m"},
    {u'Н', u'н', u"n"},  {u'Њ', u'њ', u"nj"}, {u'О', u'о', u"o"},  {u'П', u'п', u"p"},  {u'Р', u'р', u"r"},
    {u'С', u'с', u"s"},  {u'Т', u'т', u"t"},  {u'Ћ', u'ћ', u"c"},  {u'У', u'у', u"u"},  {u'Ф', u'ф', u"f"},
    {u'Х', u'х', u"h"},  {u'Ц', u'ц', u"c"},  {u'Ч', u'ч', u"c"},  {u'Џ', u'џ', u"dz"}, {u'Ш', u'ш', u"s"},
};

struct AlphabetTable {
    Alphabet alphabet;
    const Letter* letters;
    uint32_t count;
    const LetterPair* pairs;
    uint32_t pairCount;
    const Char* marks;  // the letters that tell a name of this alphabet, and that it owns
    bool dropsApostrophe;
};

template <typename T, uint32_t N>
constexpr uint32_t CountOf(const T (&)[N]) {
    return N;
}

// In the order a name is looked at: Belarusian before Ukrainian, as Belarusian writes і too;
// Macedonian before Serbian, as both write ј љ њ џ, which tell Serbian only without ѓ ќ ѕ.
const AlphabetTable kMarkedAlphabets[] = {
    {Alphabet::Belarusian, kBelarusian, CountOf(kBelarusian), nullptr, 0, u"Ўў", true},
    {Alphabet::Ukrainian, kUkrainian, CountOf(kUkrainian), kUkrainianPairs, CountOf(kUkrainianPairs), u"ІіЇїЄєҐґ", true},
    {Alphabet::Macedonian, kMacedonian, CountOf(kMacedonian), nullptr, 0, u"ЃѓЌќЅѕ", false},
    {Alphabet::Serbian, kSerbian, CountOf(kSerbian), nullptr, 0, u"ЂђЋћЈјЉљЊњЏџ", false},
};
const AlphabetTable kRussianTable = {Alphabet::Russian, kRussian, CountOf(kRussian), nullptr, 0, u"", false};

bool Holds(const Char* marks, Char unit) {
    for (; *marks; ++marks)
        if (*marks == unit) return true;
    return false;
}

const AlphabetTable& TableOf(Alphabet alphabet) {
    for (const AlphabetTable& table : kMarkedAlphabets)
        if (table.alphabet == alphabet) return table;
    return kRussianTable;
}

const Letter* FindLetter(const AlphabetTable& table, Char unit) {
    for (uint32_t i = 0; i < table.count; ++i)
        if (table.letters[i].capital == unit || table.letters[i].small == unit) return &table.letters[i];
    return nullptr;
}

// The table that spells unit in a name of the alphabet: its own, else the letter's owner's.
const AlphabetTable* SpellingTable(Alphabet alphabet, Char unit, const Letter** letter) {
    const AlphabetTable& own = TableOf(alphabet);
    if ((*letter = FindLetter(own, unit))) return &own;
    if ((*letter = FindLetter(kRussianTable, unit))) return &kRussianTable;
    for (const AlphabetTable& table : kMarkedAlphabets)
        if (Holds(table.marks, unit)) return (*letter = FindLetter(table, unit)) ? &table : nullptr;
    return nullptr;
}

Char SmallOf(Char unit) {
    if (const Letter* letter = FindLetter(kRussianTable, unit)) return letter->small;
    for (const AlphabetTable& table : kMarkedAlphabets)
        if (const Letter* letter = FindLetter(table, unit)) return letter->small;
    return unit;
}

struct Composition {
    Char letter;
    Char mark;
    Char composed;
};

// Unicode's canonical compositions of the Cyrillic letters of Windows-1251: a breve (U+0306),
// a diaeresis (U+0308) or an acute (U+0301) after the base letter.
const Composition kCompositions[] = {
    {u'И', u'\u0306', u'Й'}, {u'и', u'\u0306', u'й'}, {u'Е', u'\u0308', u'Ё'}, {u'е', u'\u0308', u'ё'},
    {u'І', u'\u0308', u'Ї'}, {u'і', u'\u0308', u'ї'}, {u'У', u'\u0306', u'Ў'}, {u'у', u'\u0306', u'ў'},
    {u'Г', u'\u0301', u'Ѓ'}, {u'г', u'\u0301', u'ѓ'}, {u'К', u'\u0301', u'Ќ'}, {u'к', u'\u0301', u'ќ'},
};

}  // namespace

Alphabet AlphabetOfName(const Char* name, uint32_t length) {
    for (const AlphabetTable& table : kMarkedAlphabets)
        for (uint32_t i = 0; i < length; ++i)
            if (Holds(table.marks, name[i])) return table.alphabet;
    return Alphabet::Russian;
}

const Char* SpellCyrillicLetter(Alphabet alphabet, Char letter, LetterPlace place, bool* capital) {
    if (!IsCyrillicLetter(letter)) return nullptr;
    const Letter* entry = nullptr;
    const AlphabetTable* table = SpellingTable(alphabet, letter, &entry);
    if (!table) return nullptr;
    *capital = letter == entry->capital;
    for (uint32_t i = 0; i < table->pairCount; ++i)
        if (table->pairs[i].small == entry->small && table->pairs[i].previous == SmallOf(place.previous))
            return table->pairs[i].latin;
    return place.wordStart && entry->wordStart ? entry->wordStart : entry->latin;
}

bool IsCyrillicLetter(Char unit) {
    // Windows-1251's Cyrillic letters lie in U+0401 to U+045F, but for Ґ and ґ.
    if ((unit < 0x0401 || unit > 0x045F) && unit != 0x0490 && unit != 0x0491) return false;
    const Letter* letter = nullptr;
    return SpellingTable(Alphabet::Russian, unit, &letter) != nullptr;
}

bool IsApostrophe(Char unit) { return unit == u'\'' || unit == u'\u2019' || unit == u'\u02BC'; }

bool DropsApostrophe(Alphabet alphabet) { return TableOf(alphabet).dropsApostrophe; }

Char ComposedCyrillic(Char letter, Char mark) {
    for (const Composition& c : kCompositions)
        if (c.letter == letter && c.mark == mark) return c.composed;
    return 0;
}
