/*
 * Turns journal lines into text and back: one half builds a line from a JournalLine, the other
 * splits a line at its tabs and checks each field. Both halves use the same table of first words,
 * indexed by the kind's number, and the same escapes, so a change to one half needs its match in
 * the other. Escaping keeps tabs and line ends out of names, which is why splitting at raw tabs
 * works. The functions keep no state; a parsed line comes back whole or as kind Other, with no
 * error detail.
 */
#include "journal/journal_text.h"

#include <vector>

#include "journal/time_text.h"
#include "journal/own_names.h"
#include "text/utf16.h"
#include "text/utf8.h"

namespace {

using Kind = JournalLine::Kind;

// Each kind's first field, in the order of the enumeration (Other has none).
const char* const kKindWords[] = {"",       "run",       "entry",     "batch", "rename", "times", "failed",   "synced",
                                  "reorder", "subfolder", "out", "aside", "reordered", "end", "undo", "undone"};

// ---- writing ----

void AppendHex(std::string& out, const char* prefix, uint32_t value, int digits) {
    out += prefix;
    // Takes four bits at a time from the highest digit down, so leading zeros are kept: 0x1F in 4
    // digits gives 001F. Bits above the asked digits are dropped, so callers pass a width that
    // holds the value.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kCapitalHexDigits[value >> shift & 0xF];
}

void AppendTime(std::string& out, const platform::PreciseTime& time) {
    Char text[64] = {};
    AppendJournalTime(text, 64, time);
    AppendJournalName(out, text);
}

// The tab goes before the field, not after it, so a finished line has no trailing tab that Fields
// would read as one more, empty field.
void AppendField(std::string& out, const Char* name) {
    out += '\t';
    AppendJournalName(out, name);
}

// ---- reading ----

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ReadHex(const std::string& text, size_t at, int digits, uint32_t* value) {
    // The first test keeps the subtraction from wrapping when `at` lies past the end, as it could
    // after a cut escape.
    if (text.size() < at || text.size() - at < size_t(digits)) return false;
    *value = 0;
    for (int k = 0; k < digits; ++k) {
        int digit = HexValue(text[at + k]);
        if (digit < 0) return false;
        *value = *value << 4 | uint32_t(digit);
    }
    return true;
}

// A whole field of one to eight hex digits.
bool ParseHexField(const std::string& field, uint32_t* value) {
    return !field.empty() && field.size() <= 8 && ReadHex(field, 0, int(field.size()), value);
}

// A count: decimal digits, no sign, no more than fit 32 bits.
bool ParseCount(const std::string& field, uint32_t* count) {
    // Nine digits reach at most 999999999, which is below 2^32, so the loop needs no overflow
    // check.
    if (field.empty() || field.size() > 9) return false;
    *count = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        *count = *count * 10 + uint32_t(c - '0');
    }
    return true;
}

// A length in bytes: decimal digits, no sign, no more than fit 64 bits.
bool ParseLength(const std::string& field, uint64_t* length) {
    if (field.empty() || field.size() > 20) return false;
    *length = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = uint64_t(c - '0');
        // Tested before multiplying, since a wrapped value could not be told afterwards. With
        // 1844674407370955161 read so far, a digit 5 passes and gives the largest 64-bit value,
        // while a 6 lowers the limit to 1844674407370955160 and is refused.
        if (*length > (UINT64_MAX - digit) / 10) return false;
        *length = *length * 10 + digit;
    }
    return true;
}

// The name a field stands for; false for a field that no name gives (an empty one, a broken escape).
bool ParseName(const std::string& field, std::u16string* name) {
    name->clear();
    // Unescaped bytes are gathered here and decoded as a stretch, because a character of several
    // UTF-8 bytes cannot be decoded byte by byte.
    std::string plain;
    auto flush = [&] {
        if (plain.empty()) return;
        // UTF-8 never decodes to more UTF-16 units than it has bytes, so this size is enough; the
        // resize then cuts it to what was written.
        std::u16string units(plain.size(), u'\0');
        units.resize(Utf8ToUtf16(reinterpret_cast<const uint8_t*>(plain.data()), uint32_t(plain.size()), &units[0],
                                 uint32_t(units.size()), InvalidUtf8::Replace));
        *name += units;
        plain.clear();
    };
    for (size_t at = 0; at < field.size(); ++at) {
        if (field[at] != '\\') {
            plain += field[at];
            continue;
        }
        // What stood before the escape must reach the name first, or the order of the characters
        // would change.
        flush();
        // A backslash as the field's last character begins no escape, so the field is refused.
        if (++at >= field.size()) return false;
        uint32_t value;
        switch (field[at]) {
            case '\\': *name += u'\\'; break;
            case 't': *name += u'\t'; break;
            case 'n': *name += u'\n'; break;
            case 'r': *name += u'\r'; break;
            case 'x':
                // Values below 0x80 are control characters; higher ones stand for bytes that were
                // no UTF-8 and return as lone low surrogates: \xFF becomes 0xDCFF, the unit
                // AppendJournalName writes as \xFF.
                if (!ReadHex(field, at + 1, 2, &value)) return false;
                *name += Char(value < 0x80 ? value : 0xDC00 + value);
                // `at` stands on the x; this moves it to the last digit, and the loop's own step
                // passes that.
                at += 2;
                break;
            case 'u':
                if (!ReadHex(field, at + 1, 4, &value)) return false;
                *name += Char(value);
                at += 4;
                break;
            default: return false;
        }
    }
    flush();
    return !name->empty();
}

bool ParseTime(const std::string& field, platform::PreciseTime* time) {
    std::u16string text;
    return ParseName(field, &text) && ParseJournalTime(text.c_str(), time);
}

// Keeps empty fields and returns at least one field even for empty text, so fields[0] can be read
// without a check.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) return fields;
        at = tab + 1;
    }
}

// A word of letters and digits, as a mode, a mark and an order are.
bool IsWord(const std::string& field) {
    if (field.empty() || field.size() > 32) return false;
    for (char c : field)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Reads up to fields[6], so the caller must have checked that there are seven. A "-" for the
// creation time or the new time means there is none, and the matching flag is cleared.
bool ParseTimes(const std::vector<std::string>& fields, JournalLine* line) {
    platform::FileState& old = line->old;
    old.hasCreation = fields[4] != "-";
    uint32_t attributes;
    if (!ParseName(fields[1], &line->name) || !ParseTime(fields[2], &old.access) || !ParseTime(fields[3], &old.write) ||
        (old.hasCreation && !ParseTime(fields[4], &old.creation)) || !ParseHexField(fields[5], &attributes))
        return false;
    old.attributes = attributes;
    line->hasNewTime = fields[6] != "-";
    return !line->hasNewTime || ParseTime(fields[6], &line->time);
}

// Expects line->kind to be set already. In each case the field count is tested first, and the
// short-circuit keeps the later indexes in range. Values are stored while they are being checked,
// so after false the line may be half filled and must be thrown away.
bool ParseFields(const std::vector<std::string>& fields, JournalLine* line) {
    const size_t n = fields.size();
    switch (line->kind) {
        case Kind::Run:
            // The walk's mark came with the console's walks over several folders.
            return (n == 3 || (n == 4 && IsWord(line->mark = fields[3]))) && ParseTime(fields[1], &line->time) &&
                   IsWord(line->word = fields[2]);
        case Kind::Entry:
            line->folders = n == 3;
            return (n == 2 || (n == 3 && fields[2] == "folder")) && ParseName(fields[1], &line->name);
        case Kind::Batch:
            // Its moment came with the batches whose reservations could be cut off undated.
            return (n == 2 || (n == 3 && ParseTime(fields[2], &line->time))) && IsWord(line->mark = fields[1]);
        case Kind::Rename:
            // The size came with the records that tell a song a pull emptied.
            line->hasSize = n == 4;
            return (n == 3 || (n == 4 && ParseLength(fields[3], &line->size))) && ParseName(fields[1], &line->name) &&
                   ParseName(fields[2], &line->newName);
        case Kind::Times: return n == 7 && ParseTimes(fields, line);
        case Kind::Failed:
            // A bare "failed" means the record just before it, so the count is 1 unless a field
            // replaces it; an explicit 0 is refused.
            line->count = 1;
            return n == 1 || (n == 2 && ParseCount(fields[1], &line->count) && line->count > 0);
        case Kind::Reorder: {
            // "moves" came with the reorders that record every name they take out.
            if (n < 4 || n > 6) return false;
            // Steps over the optional words in their fixed order. With five fields ending in
            // "moves", folders stays false, `at` goes from 4 to 5 and equals n. An unknown word,
            // or "moves" before "folders", leaves `at` short of n and the line is refused.
            size_t at = 4;
            line->folders = at < n && fields[at] == "folders";
            if (line->folders) ++at;
            line->moves = at < n && fields[at] == "moves";
            if (line->moves) ++at;
            return at == n && ParseName(fields[1], &line->name) && IsWord(line->word = fields[2]) &&
                   IsWord(line->mark = fields[3]);
        }
        case Kind::Subfolder: return n == 2 && ParseName(fields[1], &line->name);
        case Kind::Out:
            line->folders = n == 3;
            return (n == 2 || (n == 3 && fields[2] == "folder")) && ParseName(fields[1], &line->name);
        case Kind::Aside: return n == 3 && ParseName(fields[1], &line->name) && ParseName(fields[2], &line->newName);
        case Kind::Undo:
            // The mark came with the undos that could reserve names for their renames.
            return (n == 3 || (n == 4 && IsWord(line->mark = fields[3]))) && ParseTime(fields[1], &line->time) &&
                   ParseCount(fields[2], &line->count);
        case Kind::Undone: return n == 2 && ParseCount(fields[1], &line->count);
        case Kind::Synced:
        case Kind::Reordered:
        case Kind::End: return n == 1;
        case Kind::Other: return false;
    }
    return false;
}

}  // namespace

const char* JournalModeWord(bool dates) { return dates ? "dates" : "rename"; }

bool IsRecord(const JournalLine& line) { return line.kind == Kind::Rename || line.kind == Kind::Times; }

// A name as a field: UTF-8, with \\ \t \n \r, \xHH for the other controls below 0x80 and for
// bytes that are no UTF-8, \uHHHH for the C1 controls and lone surrogates.
void AppendJournalName(std::string& out, const Char* name) {
    for (const Char* at = name; *at; at += CharacterUnits(at)) {
        // Printable ASCII other than the backslash needs no escape and is the same byte in UTF-8.
        if (*at >= 0x20 && *at < 0x7F && *at != u'\\') {
            out += char(*at);
            continue;
        }
        uint32_t code = CodePointAt(at);
        // The order of these tests matters: tab and line ends are control codes too, and 0xDC80 to
        // 0xDCFF are surrogates too, so the narrower cases must come before the general ones.
        if (code == u'\\') out += "\\\\";
        else if (code == u'\t') out += "\\t";
        else if (code == u'\n') out += "\\n";
        else if (code == u'\r') out += "\\r";
        else if (code >= 0xDC80 && code <= 0xDCFF) AppendHex(out, "\\x", code - 0xDC00, 2);
        else if (IsControlCode(code)) AppendHex(out, code < 0x80 ? "\\x" : "\\u", code, code < 0x80 ? 2 : 4);
        else if (IsSurrogate(code)) AppendHex(out, "\\u", code, 4);
        else {
            uint8_t bytes[4];
            out.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(code, bytes));
        }
    }
}

// Checks nothing: word and mark go out unescaped, so they must be letters and digits, as IsWord
// demands on reading. Kind Other gives an empty string.
std::string JournalLineText(const JournalLine& line) {
    std::string out = kKindWords[int(line.kind)];
    switch (line.kind) {
        case Kind::Run:
            out += '\t';
            AppendTime(out, line.time);
            out += '\t' + line.word;
            if (!line.mark.empty()) out += '\t' + line.mark;
            break;
        case Kind::Entry:
            AppendField(out, line.name.c_str());
            if (line.folders) out += "\tfolder";
            break;
        case Kind::Subfolder: AppendField(out, line.name.c_str()); break;
        case Kind::Out:
            AppendField(out, line.name.c_str());
            if (line.folders) out += "\tfolder";
            break;
        case Kind::Aside:
            AppendField(out, line.name.c_str());
            AppendField(out, line.newName.c_str());
            break;
        case Kind::Batch:
            out += '\t' + line.mark;
            // Zero seconds stands for no time, which is also what parsing leaves when the field is
            // absent, so an undated batch is written back undated.
            if (line.time.seconds != 0) {
                out += '\t';
                AppendTime(out, line.time);
            }
            break;
        case Kind::Rename:
            AppendField(out, line.name.c_str());
            AppendField(out, line.newName.c_str());
            if (line.hasSize) out += '\t' + std::to_string(line.size);
            break;
        case Kind::Times: {
            const platform::FileState& old = line.old;
            AppendField(out, line.name.c_str());
            out += '\t';
            AppendTime(out, old.access);
            out += '\t';
            AppendTime(out, old.write);
            out += '\t';
            if (old.hasCreation) AppendTime(out, old.creation);
            else out += '-';
            AppendHex(out, "\t", old.attributes, 8);
            out += '\t';
            if (line.hasNewTime) AppendTime(out, line.time);
            else out += '-';
            break;
        }
        case Kind::Failed:
            // A count of 1 is left out, as reading takes a bare "failed" for 1.
            if (line.count > 1) out += '\t' + std::to_string(line.count);
            break;
        case Kind::Reorder:
            AppendField(out, line.name.c_str());
            out += '\t' + line.word + '\t' + line.mark;
            if (line.folders) out += "\tfolders";
            if (line.moves) out += "\tmoves";
            break;
        case Kind::Undo:
            out += '\t';
            AppendTime(out, line.time);
            out += '\t' + std::to_string(line.count);
            if (!line.mark.empty()) out += '\t' + line.mark;
            break;
        case Kind::Undone: out += '\t' + std::to_string(line.count); break;
        case Kind::Synced:
        case Kind::Reordered:
        case Kind::End:
        case Kind::Other: break;
    }
    return out;
}

// Looks at the first word and its tab only, so a match may still fail to parse. The tab keeps
// longer words that begin the same from matching. `at` may equal the text's size, which gives
// false, but must not exceed it, or compare throws.
bool BeginsAsRunLine(const std::string& text, size_t at) {
    const std::string start = std::string(kKindWords[int(Kind::Run)]) + '\t';
    return text.compare(at, start.size(), start) == 0;
}

JournalLine ParseJournalLine(const std::string& text) {
    JournalLine line;
    if (text.empty() || text[0] == '#') return line;
    const std::vector<std::string> fields = Fields(text);
    // Starts at 1 because the word of Other is empty and would match a line that begins with a
    // tab.
    for (int kind = 1; kind < int(sizeof kKindWords / sizeof kKindWords[0]); ++kind) {
        if (fields[0] != kKindWords[kind]) continue;
        line.kind = Kind(kind);
        if (ParseFields(fields, &line)) return line;
        // No other kind has the same word, so the search ends, and a fresh line is returned below
        // instead of the half-filled one.
        break;
    }
    return JournalLine{};
}
