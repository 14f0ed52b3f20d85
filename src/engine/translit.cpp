// Russian Cyrillic letters of a new name become Latin letters; every other unit stays.
#include "engine/translit.h"

#include "text/utf16.h"

namespace {

struct TranslitEntry {
    Char letter;
    const Char* latin;  // empty for the soft sign, which is dropped
};

// The 33 capitals and 33 small letters of the Russian alphabet. A capital gives a capital
// followed by small letters, so that a name in capitals comes out in mixed case.
const TranslitEntry TranslitTable[66] = {
    {u'\u0410', u"A"},   {u'\u0430', u"a"},   {u'\u0411', u"B"},   {u'\u0431', u"b"},
    {u'\u0412', u"V"},   {u'\u0432', u"v"},   {u'\u0413', u"G"},   {u'\u0433', u"g"},
    {u'\u0414', u"D"},   {u'\u0434', u"d"},   {u'\u0415', u"E"},   {u'\u0435', u"e"},
    {u'\u0401', u"Yo"},  {u'\u0451', u"yo"},  {u'\u0416', u"Zh"},  {u'\u0436', u"zh"},
    {u'\u0417', u"Z"},   {u'\u0437', u"z"},   {u'\u0418', u"I"},   {u'\u0438', u"i"},
    {u'\u0419', u"Y"},   {u'\u0439', u"y"},   {u'\u041A', u"K"},   {u'\u043A', u"k"},
    {u'\u041B', u"L"},   {u'\u043B', u"l"},   {u'\u041C', u"M"},   {u'\u043C', u"m"},
    {u'\u041D', u"N"},   {u'\u043D', u"n"},   {u'\u041E', u"O"},   {u'\u043E', u"o"},
    {u'\u041F', u"P"},   {u'\u043F', u"p"},   {u'\u0420', u"R"},   {u'\u0440', u"r"},
    {u'\u0421', u"S"},   {u'\u0441', u"s"},   {u'\u0422', u"T"},   {u'\u0442', u"t"},
    {u'\u0423', u"U"},   {u'\u0443', u"u"},   {u'\u0424', u"F"},   {u'\u0444', u"f"},
    {u'\u0425', u"H"},   {u'\u0445', u"h"},   {u'\u0426', u"C"},   {u'\u0446', u"c"},
    {u'\u0427', u"Ch"},  {u'\u0447', u"ch"},  {u'\u0428', u"Sh"},  {u'\u0448', u"sh"},
    {u'\u0429', u"Sch"}, {u'\u0449', u"sch"}, {u'\u042A', u"'"},   {u'\u044A', u"'"},
    {u'\u042B', u"I"},   {u'\u044B', u"i"},   {u'\u042C', u""},    {u'\u044C', u""},
    {u'\u042D', u"E"},   {u'\u044D', u"e"},   {u'\u042E', u"Yu"},  {u'\u044E', u"yu"},
    {u'\u042F', u"Ya"},  {u'\u044F', u"ya"},
};

const Char* LatinFor(Char unit) {
    for (const TranslitEntry& entry : TranslitTable)
        if (entry.letter == unit) return entry.latin;
    return nullptr;
}

// What the item at `at` (a table letter, a surrogate pair kept whole, or any other single
// unit) becomes, how many units of input it takes, and how long its output is in units and in
// the units the system counts a name's length in.
struct Piece {
    const Char* text;
    uint32_t taken;
    uint32_t units;
    uint32_t nameUnits;
};

Piece OutputOf(const Char* at) {
    uint32_t taken = CharacterUnits(at);
    if (const Char* latin = LatinFor(*at)) {
        uint32_t units = TextLength(latin);
        return Piece{latin, taken, units, units};
    }
    return Piece{at, taken, taken, platform::NameUnitsOf(at)};
}

struct Output {
    Char text[platform::kPathCapacity];
    uint32_t units = 0;
    uint32_t nameUnits = 0;
};

// Appends the output of name[from, to) to out; stops before the first item that would take
// out past limit name units or past unitLimit units.
void AppendOutput(const Char* name, uint32_t from, uint32_t to, Output& out, uint32_t limit, uint32_t unitLimit) {
    while (from < to) {
        Piece piece = OutputOf(name + from);
        if (piece.nameUnits > limit - out.nameUnits || piece.units > unitLimit - out.units) break;
        for (uint32_t i = 0; i < piece.units; ++i) out.text[out.units++] = piece.text[i];
        out.nameUnits += piece.nameUnits;
        from += piece.taken;
    }
}

// The length of name[from, to) in name units, as it is.
uint32_t InputLength(const Char* name, uint32_t from, uint32_t to) {
    uint32_t total = 0;
    for (; from < to; from += CharacterUnits(name + from)) total += platform::NameUnitsOf(name + from);
    return total;
}

// The output of name[from, to) without a limit: its length in units and in name units.
Output Measure(const Char* name, uint32_t from, uint32_t to) {
    Output length;
    while (from < to) {
        Piece piece = OutputOf(name + from);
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
    // Growth stops at the longest name a file system takes; a longer name never grows.
    const uint32_t own = InputLength(name, 0, length);
    const uint32_t limit = own > kLongestFileName ? own : kLongestFileName;
    // The extension is never cut.
    const uint32_t unitLimit = platform::kPathCapacity - 1;
    uint32_t dot = uint32_t(FindExtension(name) - name);
    Output extension = Measure(name, dot, length);
    // An extension that cannot be kept whole leaves the name as it was.
    if (extension.nameUnits > limit || extension.units > unitLimit) return;
    // The base name gives up its last whole letters when the result would not fit.
    Output out;
    AppendOutput(name, 0, dot, out, limit - extension.nameUnits, unitLimit - extension.units);
    AppendOutput(name, dot, length, out, limit, unitLimit);
    out.text[out.units] = 0;
    for (uint32_t i = 0; i <= out.units; ++i) name[i] = out.text[i];
}
