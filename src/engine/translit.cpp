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
// unit) becomes, and how many units of input it takes.
const Char* OutputOf(const Char* at, uint32_t* taken, uint32_t* outLength) {
    *taken = CharacterUnits(at);
    if (const Char* latin = LatinFor(*at)) {
        *outLength = TextLength(latin);
        return latin;
    }
    *outLength = *taken;
    return at;
}

// Appends the output of name[from, to) to out; stops before the first item that would take
// out past limit units. Returns the new length of out.
uint32_t AppendOutput(const Char* name, uint32_t from, uint32_t to, Char* out, uint32_t at, uint32_t limit) {
    while (from < to) {
        uint32_t taken, length;
        const Char* piece = OutputOf(name + from, &taken, &length);
        if (length > limit - at) break;
        for (uint32_t i = 0; i < length; ++i) out[at++] = piece[i];
        from += taken;
    }
    return at;
}

uint32_t OutputLength(const Char* name, uint32_t from, uint32_t to) {
    uint32_t total = 0;
    while (from < to) {
        uint32_t taken, length;
        OutputOf(name + from, &taken, &length);
        total += length;
        from += taken;
    }
    return total;
}

}  // namespace

void TransliterateName(Char* name) {
    uint32_t length = 0;
    while (length < platform::kPathCapacity - 1 && name[length]) ++length;
    // Growth stops at the longest name a file system takes; a longer name never grows.
    const uint32_t limit = length > kLongestFileName ? length : kLongestFileName;
    // The extension is never cut.
    uint32_t dot = uint32_t(FindExtension(name) - name);
    uint32_t extension = OutputLength(name, dot, length);
    if (extension > limit) return;  // cannot be kept whole: the name stays as it was
    // The base name gives up its last whole letters when the result would not fit.
    Char out[platform::kPathCapacity];
    uint32_t at = AppendOutput(name, 0, dot, out, 0, limit - extension);
    at = AppendOutput(name, dot, length, out, at, limit);
    out[at] = 0;
    for (uint32_t i = 0; i <= at; ++i) name[i] = out[i];
}
