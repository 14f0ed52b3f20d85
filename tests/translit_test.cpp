#include "engine/translit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/control_ids.h"
#include "engine/random_source.h"
#include "text/text.h"
#include "test_support.h"

namespace {

// Runs TransliterateName over text in a 260-unit buffer followed by guard units, and checks
// that nothing past the buffer was touched.
std::u16string Transliterate(const std::u16string& text) {
    Char buffer[platform::kPathCapacity + 16];
    for (Char& unit : buffer) unit = u'#';
    EXPECT_LT(text.size(), platform::kPathCapacity);
    for (size_t i = 0; i < text.size(); ++i) buffer[i] = text[i];
    buffer[text.size()] = 0;
    TransliterateName(buffer);
    for (uint32_t i = platform::kPathCapacity; i < platform::kPathCapacity + 16; ++i)
        EXPECT_EQ(buffer[i], u'#') << "written past the buffer at " << i;
    return std::u16string(buffer);
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (Char unit : text) out += unit < 0x80 ? char(unit) : '~';
    return out;
}

struct Example {
    const char16_t* before;
    const char16_t* after;
};

TEST(TransliterateName, WorkedExamples) {
    const Example examples[] = {
        {u"0417 - Москва.mp3", u"0417 - Moskva.mp3"},
        {u"0417 - Жёлтый дом.flac", u"0417 - Zhyoltiy dom.flac"},
        {u"0417 - ЧАЙ.ogg", u"0417 - ChAY.ogg"},
        {u"0417 - Объявление.mp3", u"0417 - Ob'yavlenie.mp3"},
        {u"0417 - Тень и свет.wav", u"0417 - Ten i svet.wav"},
        {u"0417 - Щука.mp3", u"0417 - Schuka.mp3"},
        {u"0417 - Їжак.mp3", u"0417 - Yizhak.mp3"},  // Ukrainian now, by its own system
    };
    for (const Example& e : examples) EXPECT_EQ(Transliterate(e.before), e.after) << Narrow(e.after);
}

// Capitals and small letters of the Russian alphabet in alphabet order, with Ё and ё.
const Example kRussianLetters[] = {
    {u"А", u"A"},  {u"Б", u"B"},  {u"В", u"V"},   {u"Г", u"G"},  {u"Д", u"D"},  {u"Е", u"E"},
    {u"Ё", u"Yo"}, {u"Ж", u"Zh"}, {u"З", u"Z"},   {u"И", u"I"},  {u"Й", u"Y"},  {u"К", u"K"},
    {u"Л", u"L"},  {u"М", u"M"},  {u"Н", u"N"},   {u"О", u"O"},  {u"П", u"P"},  {u"Р", u"R"},
    {u"С", u"S"},  {u"Т", u"T"},  {u"У", u"U"},   {u"Ф", u"F"},  {u"Х", u"H"},  {u"Ц", u"C"},
    {u"Ч", u"Ch"}, {u"Ш", u"Sh"}, {u"Щ", u"Sch"}, {u"Ъ", u"'"},  {u"Ы", u"I"},  {u"Ь", u""},
    {u"Э", u"E"},  {u"Ю", u"Yu"}, {u"Я", u"Ya"},
    {u"а", u"a"},  {u"б", u"b"},  {u"в", u"v"},   {u"г", u"g"},  {u"д", u"d"},  {u"е", u"e"},
    {u"ё", u"yo"}, {u"ж", u"zh"}, {u"з", u"z"},   {u"и", u"i"},  {u"й", u"y"},  {u"к", u"k"},
    {u"л", u"l"},  {u"м", u"m"},  {u"н", u"n"},   {u"о", u"o"},  {u"п", u"p"},  {u"р", u"r"},
    {u"с", u"s"},  {u"т", u"t"},  {u"у", u"u"},   {u"ф", u"f"},  {u"х", u"h"},  {u"ц", u"c"},
    {u"ч", u"ch"}, {u"ш", u"sh"}, {u"щ", u"sch"}, {u"ъ", u"'"},  {u"ы", u"i"},  {u"ь", u""},
    {u"э", u"e"},  {u"ю", u"yu"}, {u"я", u"ya"},
};
static_assert(sizeof kRussianLetters / sizeof kRussianLetters[0] == 66, "33 capitals and 33 small letters");

TEST(TransliterateName, EveryLetterOfTheTable) {
    for (const Example& e : kRussianLetters) {
        std::u16string before = std::u16string(u"x") + e.before + u"y.mp3";
        EXPECT_EQ(Transliterate(before), std::u16string(u"x") + e.after + u"y.mp3")
            << "U+" << std::hex << unsigned(e.before[0]);
    }
}

// A name of Russian letters alone has one spelling for each letter wherever it stands: at the
// name's start, at a word's start after any kind of gap, inside a word, at its end, beside
// itself; apostrophes stay as they are.
TEST(TransliterateName, RussianLettersAreWrittenAlikeWhereverTheyStand) {
    for (const Example& e : kRussianLetters) {
        const std::u16string c = e.before, l = e.after;
        const std::u16string before = c + u"ма " + c + u"-" + c + u"2" + c + u"." + c + u"_" + c + u"(" + c + u") " +
                                      u"а" + c + u"а" + c + c + u" д'" + c + u".mp3";
        const std::u16string after = l + u"ma " + l + u"-" + l + u"2" + l + u"." + l + u"_" + l + u"(" + l + u") " +
                                     u"a" + l + u"a" + l + l + u" d'" + l + u".mp3";
        EXPECT_EQ(Transliterate(before), after) << "U+" << std::hex << unsigned(e.before[0]);
    }
    EXPECT_EQ(Transliterate(u"0417 - Д'Артаньян и Rock'n'Roll.mp3"), u"0417 - D'Artanyan i Rock'n'Roll.mp3");
}

TEST(TransliterateName, EveryOtherUnitPassesUnchanged) {
    const char16_t* unchanged[] = {
        u"0417 - Plain Latin name (live) [1999].mp3",
        u"\u040D\u0450\u045D\u0400\u0460.wav",  // Cyrillic letters Windows-1251 lacks
        u"Ça va, Ünïcödé ß €.flac",
        u"\U0001F3B5 note.mp3",  // a surrogate pair
        u"\xD800 lone surrogate.mp3",
        u"",
        u".mp3",
    };
    for (const char16_t* text : unchanged) EXPECT_EQ(Transliterate(text), text) << Narrow(text);
}

// ---- the other alphabets of Windows-1251 ----

TEST(TransliterateName, EachAlphabetByItsOwnScheme) {
    const Example examples[] = {
        // Ukrainian, the national system of 2010
        {u"0417 - Київ.mp3", u"0417 - Kyiv.mp3"},
        {u"Їжак", u"Yizhak"},
        {u"Євген", u"Yevhen"},
        {u"Океан Ельзи - Обійми", u"Okean Elzy - Obiimy"},
        {u"Ґанок", u"Ganok"},
        {u"Згорани і Розгон", u"Zghorany i Rozghon"},
        {u"Знам'янка, Мар'їне", u"Znamianka, Marine"},
        {u"Костянтин Їжакевич", u"Kostiantyn Yizhakevych"},
        {u"Юрій Щербухи", u"Yurii Shcherbukhy"},
        {u"ЗГОРАНИ ЩІ", u"ZGhORANY ShchI"},
        // Belarusian, BGN/PCGN
        {u"Праўда", u"Prawda"},
        {u"Беларусь, Магілёў", u"Byelarus, Mahilyow"},
        {u"сям'я ў хаце", u"syamya w khatsye"},
        // Macedonian
        {u"Ѓорѓи", u"Gjorgji"},
        {u"Ќерка, Ѕвезда, Џамија, Жена, Чаша", u"Kjerka, Dzvezda, Dzhamija, Zhena, Chasha"},
        // Serbian
        {u"Ђорђе Балашевић", u"Djordje Balasevic"},
        {u"Љубав и Њушка", u"Ljubav i Njuska"},
        {u"Џеј Жарко Чаша Шах Ћуран", u"Dzej Zarko Casa Sah Curan"},
    };
    for (const Example& e : examples) EXPECT_EQ(Transliterate(e.before), e.after) << Narrow(e.after);
}

// One letter of an alphabet, spelled at a word's start and inside a word (small forms; a
// capital gives the same with its first letter capitalised).
struct Spelling {
    const char16_t* capital;
    const char16_t* small;
    const char16_t* atStart;
    const char16_t* inside;
};

struct AlphabetCase {
    const char* name;
    const char16_t* mark;  // a word that chooses the alphabet, and its spelling
    const char16_t* markLatin;
    std::vector<Spelling> letters;
};

const AlphabetCase kAlphabets[] = {
    {"Ukrainian", u"і", u"i", {
        {u"А", u"а", u"a", u"a"},   {u"Б", u"б", u"b", u"b"},    {u"В", u"в", u"v", u"v"},   {u"Г", u"г", u"h", u"h"},
        {u"Ґ", u"ґ", u"g", u"g"},   {u"Д", u"д", u"d", u"d"},    {u"Е", u"е", u"e", u"e"},   {u"Є", u"є", u"ye", u"ie"},
        {u"Ж", u"ж", u"zh", u"zh"}, {u"З", u"з", u"z", u"z"},    {u"И", u"и", u"y", u"y"},   {u"І", u"і", u"i", u"i"},
        {u"Ї", u"ї", u"yi", u"i"},  {u"Й", u"й", u"y", u"i"},    {u"К", u"к", u"k", u"k"},   {u"Л", u"л", u"l", u"l"},
        {u"М", u"м", u"m", u"m"},   {u"Н", u"н", u"n", u"n"},    {u"О", u"о", u"o", u"o"},   {u"П", u"п", u"p", u"p"},
        {u"Р", u"р", u"r", u"r"},   {u"С", u"с", u"s", u"s"},    {u"Т", u"т", u"t", u"t"},   {u"У", u"у", u"u", u"u"},
        {u"Ф", u"ф", u"f", u"f"},   {u"Х", u"х", u"kh", u"kh"},  {u"Ц", u"ц", u"ts", u"ts"}, {u"Ч", u"ч", u"ch", u"ch"},
        {u"Ш", u"ш", u"sh", u"sh"}, {u"Щ", u"щ", u"shch", u"shch"}, {u"Ь", u"ь", u"", u""}, {u"Ю", u"ю", u"yu", u"iu"},
        {u"Я", u"я", u"ya", u"ia"},
    }},
    {"Belarusian", u"ў", u"w", {
        {u"А", u"а", u"a", u"a"},   {u"Б", u"б", u"b", u"b"},   {u"В", u"в", u"v", u"v"},   {u"Г", u"г", u"h", u"h"},
        {u"Д", u"д", u"d", u"d"},   {u"Е", u"е", u"ye", u"ye"}, {u"Ё", u"ё", u"yo", u"yo"}, {u"Ж", u"ж", u"zh", u"zh"},
        {u"З", u"з", u"z", u"z"},   {u"І", u"і", u"i", u"i"},   {u"Й", u"й", u"y", u"y"},   {u"К", u"к", u"k", u"k"},
        {u"Л", u"л", u"l", u"l"},   {u"М", u"м", u"m", u"m"},   {u"Н", u"н", u"n", u"n"},   {u"О", u"о", u"o", u"o"},
        {u"П", u"п", u"p", u"p"},   {u"Р", u"р", u"r", u"r"},   {u"С", u"с", u"s", u"s"},   {u"Т", u"т", u"t", u"t"},
        {u"У", u"у", u"u", u"u"},   {u"Ў", u"ў", u"w", u"w"},   {u"Ф", u"ф", u"f", u"f"},   {u"Х", u"х", u"kh", u"kh"},
        {u"Ц", u"ц", u"ts", u"ts"}, {u"Ч", u"ч", u"ch", u"ch"}, {u"Ш", u"ш", u"sh", u"sh"}, {u"Ы", u"ы", u"y", u"y"},
        {u"Ь", u"ь", u"", u""},     {u"Э", u"э", u"e", u"e"},   {u"Ю", u"ю", u"yu", u"yu"}, {u"Я", u"я", u"ya", u"ya"},
    }},
    {"Macedonian", u"ѕ", u"dz", {
        {u"А", u"а", u"a", u"a"},   {u"Б", u"б", u"b", u"b"},   {u"В", u"в", u"v", u"v"},   {u"Г", u"г", u"g", u"g"},
        {u"Д", u"д", u"d", u"d"},   {u"Ѓ", u"ѓ", u"gj", u"gj"}, {u"Е", u"е", u"e", u"e"},   {u"Ж", u"ж", u"zh", u"zh"},
        {u"З", u"з", u"z", u"z"},   {u"Ѕ", u"ѕ", u"dz", u"dz"}, {u"И", u"и", u"i", u"i"},   {u"Ј", u"ј", u"j", u"j"},
        {u"К", u"к", u"k", u"k"},   {u"Л", u"л", u"l", u"l"},   {u"Љ", u"љ", u"lj", u"lj"}, {u"М", u"м", u"m", u"m"},
        {u"Н", u"н", u"n", u"n"},   {u"Њ", u"њ", u"nj", u"nj"}, {u"О", u"о", u"o", u"o"},   {u"П", u"п", u"p", u"p"},
        {u"Р", u"р", u"r", u"r"},   {u"С", u"с", u"s", u"s"},   {u"Т", u"т", u"t", u"t"},   {u"Ќ", u"ќ", u"kj", u"kj"},
        {u"У", u"у", u"u", u"u"},   {u"Ф", u"ф", u"f", u"f"},   {u"Х", u"х", u"h", u"h"},   {u"Ц", u"ц", u"c", u"c"},
        {u"Ч", u"ч", u"ch", u"ch"}, {u"Џ", u"џ", u"dzh", u"dzh"}, {u"Ш", u"ш", u"sh", u"sh"},
    }},
    {"Serbian", u"ђ", u"dj", {
        {u"А", u"а", u"a", u"a"},   {u"Б", u"б", u"b", u"b"},   {u"В", u"в", u"v", u"v"},   {u"Г", u"г", u"g", u"g"},
        {u"Д", u"д", u"d", u"d"},   {u"Ђ", u"ђ", u"dj", u"dj"}, {u"Е", u"е", u"e", u"e"},   {u"Ж", u"ж", u"z", u"z"},
        {u"З", u"з", u"z", u"z"},   {u"И", u"и", u"i", u"i"},   {u"Ј", u"ј", u"j", u"j"},   {u"К", u"к", u"k", u"k"},
        {u"Л", u"л", u"l", u"l"},   {u"Љ", u"љ", u"lj", u"lj"}, {u"М", u"м", u"m", u"m"},   {u"Н", u"н", u"n", u"n"},
        {u"Њ", u"њ", u"nj", u"nj"}, {u"О", u"о", u"o", u"o"},   {u"П", u"п", u"p", u"p"},   {u"Р", u"р", u"r", u"r"},
        {u"С", u"с", u"s", u"s"},   {u"Т", u"т", u"t", u"t"},   {u"Ћ", u"ћ", u"c", u"c"},   {u"У", u"у", u"u", u"u"},
        {u"Ф", u"ф", u"f", u"f"},   {u"Х", u"х", u"h", u"h"},   {u"Ц", u"ц", u"c", u"c"},   {u"Ч", u"ч", u"c", u"c"},
        {u"Џ", u"џ", u"dz", u"dz"}, {u"Ш", u"ш", u"s", u"s"},
    }},
};

std::u16string Capitalized(std::u16string latin) {
    if (!latin.empty() && latin[0] >= u'a' && latin[0] <= u'z') latin[0] = char16_t(latin[0] - 0x20);
    return latin;
}

// Each letter of each alphabet, capital and small, at a word's start and inside a word, in a
// name that the alphabet's own letter chooses.
TEST(TransliterateName, EveryLetterOfEachAlphabetAtAWordsStartAndInside) {
    const size_t sizes[] = {33, 32, 31, 30};
    for (size_t a = 0; a < 4; ++a) {
        const AlphabetCase& alphabet = kAlphabets[a];
        EXPECT_EQ(alphabet.letters.size(), sizes[a]) << alphabet.name;
        for (const Spelling& letter : alphabet.letters) {
            for (bool capital : {true, false}) {
                const std::u16string c = capital ? letter.capital : letter.small;
                const std::u16string start = capital ? Capitalized(letter.atStart) : letter.atStart;
                const std::u16string inside = capital ? Capitalized(letter.inside) : letter.inside;
                const std::u16string before = c + u"о о" + c + u"о " + alphabet.mark + u".mp3";
                const std::u16string after = start + u"o o" + inside + u"o " + alphabet.markLatin + u".mp3";
                EXPECT_EQ(Transliterate(before), after) << alphabet.name << " U+" << std::hex << unsigned(c[0]);
            }
        }
    }
}

// Where a Ukrainian word starts: at the name's start and after anything that is not a letter;
// not after a letter (Latin too), a soft sign, a combining mark, or an apostrophe inside a word.
TEST(TransliterateName, AUkrainianWordStartsAfterAnythingButALetter) {
    const Example examples[] = {
        {u"яр і", u"yar i"},         {u"і яр", u"i yar"},     {u"і-яр", u"i-yar"},         {u"і2яр", u"i2yar"},
        {u"і.яр", u"i.yar"},         {u"і_яр", u"i_yar"},     {u"і(яр) [юн]", u"i(yar) [yun]"},
        {u"і 'яр'", u"i 'yar'"},     {u"0417 - Юрій.mp3", u"0417 - Yurii.mp3"},
        {u"і,є;ї&й", u"i,ye;yi&y"},  {u"і\U0001F3B5яр", u"i\U0001F3B5yar"},
        {u"Rockяр і", u"Rockiar i"}, {u"Éяр і", u"Éiar i"},   {u"ья і", u"ia i"},          {u"оє оі оїй", u"oie oi oii"},
        {u"ве\u0301я і", u"ve\u0301ia i"},                    {u"м'яч і", u"miach i"},
    };
    for (const Example& e : examples) EXPECT_EQ(Transliterate(e.before), e.after) << Narrow(e.after);
}

// Ukrainian and Belarusian drop the apostrophe between two Cyrillic letters, in each of its
// forms; an apostrophe anywhere else (a quote, an English word) stays, and the other
// alphabets keep every apostrophe.
TEST(TransliterateName, TheApostropheInsideAUkrainianOrBelarusianWordIsDropped) {
    const Example examples[] = {
        {u"м'ята м’ята мʼята і", u"miata miata miata i"},
        {u"сям'я сям’я сямʼя ў", u"syamya syamya syamya w"},
        {u"'Київ' ’Київ’", u"'Kyiv' ’Kyiv’"},
        {u"Don't stop і", u"Don't stop i"},
        {u"Київ '95", u"Kyiv '95"},
        {u"Д'Ђорђе", u"D'Djordje"},
        {u"Ѓ'орѓи", u"Gj'orgji"},
    };
    for (const Example& e : examples) EXPECT_EQ(Transliterate(e.before), e.after) << Narrow(e.after);
}

// A name is written by one alphabet: the first of Belarusian, Ukrainian, Macedonian, Serbian
// whose own letters it holds. A letter that alphabet lacks is written as its own alphabet
// writes it: a Russian letter by the Russian table, another by the alphabet it belongs to.
TEST(TransliterateName, AMixedNameIsWrittenByTheFirstAlphabetItsLettersChoose) {
    const Example examples[] = {
        {u"Праўда і Ёлка", u"Prawda i Yolka"},              // ў before і: Belarusian
        {u"Київ ѓ", u"Kyiv gj"},                           // і before ѓ: Ukrainian
        {u"Ѓорѓи Јован Џеј", u"Gjorgji Jovan Dzhej"},      // ѓ with ј and џ: Macedonian
        {u"Јован Џеј", u"Jovan Dzej"},                     // ј and џ alone: Serbian
        {u"Ђура Жижић ѓ", u"Djura Zhizhic gj"},            // ѓ before ђ: Macedonian
        {u"Київ Ёж, Объект, Ты, Эхо", u"Kyiv Yozh, Ob'ekt, Ti, Ekho"},
        {u"Ђ й щ ю я ъ ы ь э ё", u"Dj y sch yu ya ' i  e yo"},
        {u"ў и щ ъ ї є Їє ґ ѓ ђ џ", u"w i sch ' yi ye Yiie g gj dj dz"},
        {u"ѕ ђ ћ й ю", u"dz dj c y yu"},
        {u"Є І Ї Ґ Ў є і ї ґ ў Ђ ђ Ѕ ѕ.ogg", u"Ye I Yi G W ye i yi g w Dj dj Dz dz.ogg"},
    };
    for (const Example& e : examples) EXPECT_EQ(Transliterate(e.before), e.after) << Narrow(e.after);
}

const char16_t kWindows1251Cyrillic[] =
    u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
    u"ЂЃѓЉЊЌЋЏђљњќћџЎўЈҐЄЇІіґєјЅѕї";

bool IsAscii(const std::u16string& text) {
    for (char16_t unit : text)
        if (unit >= 0x80) return false;
    return true;
}

// No Cyrillic letter of Windows-1251 is left in a name, whichever alphabet writes it.
TEST(TransliterateName, NoCyrillicLetterOfWindows1251IsLeft) {
    ASSERT_EQ(std::u16string(kWindows1251Cyrillic).size(), 94u);
    for (const char16_t* mark : {u"", u"ў", u"і", u"ѓ", u"ђ"}) {
        for (const char16_t* at = kWindows1251Cyrillic; *at; ++at) {
            const std::u16string letter(1, *at);
            const std::u16string before = std::u16string(mark) + u" " + letter + u"о" + letter + u"'" + letter + u".mp3";
            EXPECT_TRUE(IsAscii(Transliterate(before)))
                << "U+" << std::hex << unsigned(*at) << " beside U+" << unsigned(mark[0]);
        }
    }
    EXPECT_TRUE(IsAscii(Transliterate(kWindows1251Cyrillic)));
}

// A name written with combining marks (as macOS writes names) is composed first, so that its
// letters are spelled, and choose the alphabet, as the precomposed ones do.
TEST(TransliterateName, DecomposedLettersAreComposedFirst) {
    const Example examples[] = {
        {u"0417 - Мои\u0306 е\u0308ж.mp3", u"0417 - Moy yozh.mp3"},
        {u"И\u0306 Е\u0308", u"Y Yo"},
        {u"Ки\u0456\u0308в \u0406\u0308жак", u"Kyiv Yizhak"},
        {u"Пра\u0443\u0306да У\u0306", u"Prawda W"},  // the ў, once composed, chooses Belarusian
        {u"\u0413\u0301ор\u0433\u0301и \u041A\u0301ерка \u043A\u0301", u"Gjorgji Kjerka kj"},
        // Marks that make no letter of Windows-1251 stay where they are.
        {u"ве\u0301сна и\u0300 \u0306да", u"ve\u0301sna i\u0300 \u0306da"},
        {u"и\u0301\u0306 e\u0308", u"i\u0301\u0306 e\u0308"},
    };
    for (const Example& e : examples) EXPECT_EQ(Transliterate(e.before), e.after) << Narrow(e.after);
    // A name that composes to less than it had is measured as it is composed: 259 units come
    // down to 135, which grow no further.
    std::u16string decomposed = u"0417 - ";
    for (int i = 0; i < 124; ++i) decomposed += u"и\u0306";
    decomposed += u".mp3";
    ASSERT_EQ(decomposed.size(), 259u);
    EXPECT_EQ(Transliterate(decomposed), u"0417 - " + std::u16string(124, u'y') + u".mp3");
}

TEST(TransliterateName, ExtensionIsTransliteratedButNeverCut) {
    EXPECT_EQ(Transliterate(u"Песня.мп3"), u"Pesnya.mp3");
    EXPECT_EQ(Transliterate(u"Без точки"), u"Bez tochki");
}

std::u16string Repeat(const char16_t* piece, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Growth stops at 255 units, the longest name a file system takes: the prefix and the whole
// extension stay, the base name loses whole letters at its end.
TEST(TransliterateName, AGrowingNameIsCutBeforeTheExtensionAt255Units) {
    std::u16string name = u"0417 - " + std::u16string(100, u'щ') + u".mp3";
    // 255 - 7 - 4 = 244 units of room: 81 whole "sch" (243 units); the 82nd is not split.
    std::u16string after = Transliterate(name);
    EXPECT_EQ(after, u"0417 - " + Repeat(u"sch", 81) + u".mp3");
    EXPECT_EQ(after.size(), 254u);
}

TEST(TransliterateName, AResultOf255UnitsIsNotCut) {
    std::u16string expected = u"0417 - " + Repeat(u"zh", 122) + u".mp3";
    ASSERT_EQ(expected.size(), 255u);
    EXPECT_EQ(Transliterate(u"0417 - " + std::u16string(122, u'ж') + u".mp3"), expected);
}

// A name that is already longer than 255 units is never made longer, and never cut when it
// does not grow.
TEST(TransliterateName, ANameLongerThan255UnitsNeverGrows) {
    std::u16string plain = u"0417 - " + std::u16string(248, u'a') + u".mp3";
    ASSERT_EQ(plain.size(), 259u);
    EXPECT_EQ(Transliterate(plain), plain);

    std::u16string name = u"0417 - " + std::u16string(248, u'щ') + u".mp3";
    ASSERT_EQ(name.size(), 259u);
    EXPECT_EQ(Transliterate(name), u"0417 - " + Repeat(u"sch", 82) + u".mp3");

    std::u16string grows = u"0417 - " + std::u16string(247, u'a') + u"ж.mp3";  // 259 -> 260
    EXPECT_EQ(Transliterate(grows), u"0417 - " + std::u16string(247, u'a') + u".mp3");
}

TEST(TransliterateName, CutNeverSplitsASurrogatePair) {
    // The base name has room for 255 units: "zh" and 250 letters take 252, the first pair
    // fits (254), the second would need 256 and is dropped whole, not split.
    std::u16string name = u"ж" + std::u16string(250, u'a') + u"\U0001F3B5\U0001F3B5.mp3";
    ASSERT_EQ(name.size(), 259u);
    std::u16string after = Transliterate(name);
    EXPECT_EQ(after, u"zh" + std::u16string(250, u'a') + u"\U0001F3B5.mp3");
    EXPECT_EQ(after.size(), 258u);
    for (size_t i = 0; i + 1 < after.size(); ++i) {
        if (after[i] >= 0xD800 && after[i] <= 0xDBFF) {
            EXPECT_TRUE(after[i + 1] >= 0xDC00 && after[i + 1] <= 0xDFFF);
        }
    }
}

// A long Ukrainian name is cut like any other: whole letters at the end of its base name, the
// word-start forms kept where they stood.
TEST(TransliterateName, ALongUkrainianNameIsCutBeforeTheExtensionAt255Units) {
    // 244 units of room: "i" and 60 whole "shch" (241); the 61st would need 245.
    std::u16string after = Transliterate(u"0417 - і" + std::u16string(100, u'щ') + u".mp3");
    EXPECT_EQ(after, u"0417 - i" + Repeat(u"shch", 60) + u".mp3");
    EXPECT_EQ(after.size(), 252u);
    // "Yurii " takes 6 units, 59 "shch" 236 more; the 60th would need 246.
    EXPECT_EQ(Transliterate(u"0417 - Юрій " + std::u16string(70, u'щ') + u".mp3"),
              u"0417 - Yurii " + Repeat(u"shch", 59) + u".mp3");
}

TEST(TransliterateName, ExtensionThatCannotFitLeavesTheNameAsItWas) {
    std::u16string name = u"a." + std::u16string(257, u'щ');
    ASSERT_EQ(name.size(), 259u);
    EXPECT_EQ(Transliterate(name), name);
}

// ---- in a run ----

TEST(TranslitRun, TheRenamedFileCarriesTheLatinName) {
    TempFolder folder;
    RecordingHost recorder;
    RandomState = StateForNextPrefix(417);
    RunOverFiles(folder, {u"03 Жёлтый дом.flac"}, {IDC_MODE_RENAME, IDC_SEP_MINUS, IDC_TRANSLIT}, recorder);
    EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"0417 - Zhyoltiy dom.flac"});
    EXPECT_EQ(Utf8(recorder.LogText()), "0417 - Zhyoltiy dom.flac - OK\r\nProcessed: 1 files, errors: 0\r\n");
}

// Each alphabet, and a name in decomposed form as a Mac leaves it on a stick, renamed in Latin
// letters by a run.
TEST(TranslitRun, EachAlphabetAndADecomposedNameAreRenamedInLatinLetters) {
    const Example files[] = {
        {u"01 Київ.mp3", u"0417 - Kyiv.mp3"},
        {u"Праўда.ogg", u"0417 - Prawda.ogg"},
        {u"02. Ѓорѓи.flac", u"0417 - Gjorgji.flac"},
        {u"Ђорђе Балашевић.wav", u"0417 - Djordje Balasevic.wav"},
        {u"Мои\u0306 е\u0308ж.mp3", u"0417 - Moy yozh.mp3"},
    };
    for (const Example& file : files) {
        TempFolder folder;
        RecordingHost recorder;
        RandomState = StateForNextPrefix(417);
        RunOverFiles(folder, {file.before}, {IDC_MODE_RENAME, IDC_SEP_MINUS, IDC_TRANSLIT}, recorder);
        EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{file.after}) << Narrow(file.after);
        EXPECT_EQ(Utf8(recorder.LogText()), Utf8(file.after) + " - OK\r\nProcessed: 1 files, errors: 0\r\n");
    }
}

// The Latin name may already be taken (here by a folder, which the run does not list itself):
// the rename fails and nothing is replaced.
TEST(TranslitRun, ANameThatIsAlreadyTakenFailsAndReplacesNothing) {
    TempFolder folder;
    MakeFolder(folder / u"0417 - Moskva.mp3");
    RecordingHost recorder;
    RandomState = StateForNextPrefix(417);
    RunOverFiles(folder, {u"Москва.mp3"}, {IDC_MODE_RENAME, IDC_SEP_MINUS, IDC_TRANSLIT}, recorder);
    const std::string log = Utf8(recorder.LogText());
    EXPECT_EQ(log.rfind("Москва.mp3 - FAILED (rename file)\r\n  ERROR: ", 0), 0u) << log;
    EXPECT_EQ(ListFolder(folder.path), (std::vector<Text>{u"0417 - Moskva.mp3", u"Москва.mp3"}));
}

TEST(TranslitRun, CleanModeNeverTransliterates) {
    TempFolder folder;
    RecordingHost recorder;
    RunOverFiles(folder, {u"0417 - Москва.mp3"}, {IDC_MODE_CLEAN, IDC_TRANSLIT}, recorder);
    EXPECT_EQ(ListFolder(folder.path), std::vector<Text>{u"Москва.mp3"});
}

}  // namespace
