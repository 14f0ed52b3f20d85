/*
 * Changes to a folder's files are kept as lines of tab-separated fields, so that the last run can
 * be read back and undone. The writing functions build one line in journal.record and pass it to
 * WriteRecord, which opens the journal at the run's first record and puts the run's own line
 * before it; CloseJournal ends the run. ReadLastRun finds the last run and parses its records, and
 * RewriteJournal replaces that run with the records still remaining. Names and times share one
 * escaping, which keeps raw tabs and line ends out of the fields.
 */
#include "engine/journal.h"

#include <cstring>

#include "engine/time_text.h"
#include "text/utf16.h"
#include "text/utf8.h"

const Char kJournalName[] = u".korvane-journal";

namespace {

// Ended begins an empty journal with this text, and RewriteJournal compares with it to see that no
// run is left. With other wording, a journal that begins with the old line would be kept instead
// of removed.
const char kHeader[] =
    "# Korvane's journal: what its runs changed in this folder, so that \"korvane --undo\" can put it back.\n";

// ---- writing ----

void AppendHex(std::string& out, const char* prefix, uint32_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    out += prefix;
    // Highest digit first: 0x1F in two digits takes shifts 4 and 0 and gives "1F". Bits above the
    // asked digits are dropped.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[value >> shift & 0xF];
}

// A name as a field: UTF-8, with \\ \t \n \r, \xHH for the other controls below 0x80 and for
// bytes that are no UTF-8, \uHHHH for the C1 controls and lone surrogates.
void AppendName(std::string& out, const Char* name) {
    for (const Char* at = name; *at; at += CharacterUnits(at)) {
        if (*at >= 0x20 && *at < 0x7F && *at != u'\\') {
            out += char(*at);
            continue;
        }
        // A lone unit from 0xDC80 to 0xDCFF stands for one byte: 0xDCE9 is written as \xE9, and
        // ParseName adds 0xDC00 to get the unit back.
        uint32_t code = CodePointAt(at);
        if (code == u'\\') out += "\\\\";
        else if (code == u'\t') out += "\\t";
        else if (code == u'\n') out += "\\n";
        else if (code == u'\r') out += "\\r";
        else if (code < 0x20 || code == 0x7F) AppendHex(out, "\\x", code, 2);
        else if (code >= 0xDC80 && code <= 0xDCFF) AppendHex(out, "\\x", code - 0xDC00, 2);
        else if (IsSurrogate(code) || (code >= 0x80 && code <= 0x9F)) AppendHex(out, "\\u", code, 4);
        else {
            uint8_t bytes[4];
            out.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(code, bytes));
        }
    }
}

void AppendTime(std::string& out, const platform::PreciseTime& time) {
    Char text[64] = {};
    AppendJournalTime(text, 64, time);
    AppendName(out, text);
}

// Where the journal is written anew when the file system cannot extend a file that an earlier
// session made (fusefat cannot): the old journal copied, this run's records after it, moved
// over the journal at the run's end. One that a stopped run left holds all of the journal and
// more, and is taken as the journal.
const Char kJournalCopy[] = u".korvane-journal.new";

// Has to run before the journal is read or opened, as WriteRecord and ReadLastRun do; otherwise
// the records that only the copy holds would be passed over.
void AdoptLeftCopy() {
    if (platform::IsFolder(kJournalCopy)) return;
    platform::FileState state;
    if (platform::ReadFileState(kJournalCopy, &state)) platform::ReplaceWith(kJournalCopy, kJournalName);
}

bool ReadWhole(const Char* name, std::string* bytes) {
    bytes->clear();
    platform::OwnedFile file(platform::OpenForReading(name));
    if (!file.IsOpen()) return false;
    char chunk[65536];
    for (;;) {
        int32_t got = platform::Read(file.get(), chunk, sizeof chunk);
        if (got < 0) return false;
        if (got == 0) return true;
        bytes->append(chunk, size_t(got));
    }
}

bool WriteAll(platform::FileHandle file, const std::string& text) {
    // A short write may leave no error code, so disk full is set for a caller that asks LastError
    // for the reason.
    if (platform::Write(file, text.data(), uint32_t(text.size())) == int32_t(text.size())) return true;
    if (platform::LastError() == 0) platform::SetLastError(platform::kErrorDiskFull);
    return false;
}

// A line that a full disk cut short is ended before the next record, so that it cannot run into it.
std::string Ended(const std::string& bytes) {
    if (bytes.empty()) return kHeader;
    return bytes.back() == '\n' ? bytes : bytes + "\n";
}

bool StartCopy(Journal& journal, const std::string& text) {
    std::string old;
    // Read afresh, because the refused write may have left part of a record at the journal's end;
    // Ended then closes that line before the text follows.
    if (!ReadWhole(kJournalName, &old)) return false;
    journal.file = platform::CreateNewForWriting(kJournalCopy);
    if (journal.file == platform::kInvalidFile) return false;
    // From here on journal.file is the copy, and this flag tells CloseJournal to move it over the
    // journal.
    journal.copying = true;
    return WriteAll(journal.file, Ended(old) + text);
}

// Writes the record in journal.record, ended here, as one write; the run's first record comes
// after the run's own line.
bool WriteRecord(Journal& journal) {
    journal.record += "\n";
    std::string first;
    // The run line and the first record go out in one write, so a run that changes nothing leaves
    // no line.
    if (!journal.runStarted) {
        first = "run\t";
        AppendTime(first, FromFileTime(platform::CurrentUtcTime()));
        first += "\t";
        first += journal.mode;
        first += "\n";
        first += journal.record;
    }
    const std::string& text = journal.runStarted ? journal.record : first;
    if (journal.file == platform::kInvalidFile) {
        AdoptLeftCopy();
        std::string old;
        bool existed = ReadWhole(kJournalName, &old);
        journal.file = platform::OpenForAppending(kJournalName);
        if (journal.file == platform::kInvalidFile) return false;
        // The journal's first record of this run; a file system that refuses to extend the
        // journal gets it written anew.
        std::string start = Ended(existed ? old : std::string()).substr(old.size());
        // start is just what Ended added: nothing after a complete line, "\n" after a cut one, the
        // header for a new journal.
        if (!WriteAll(journal.file, start + text)) {
            platform::Close(journal.file);
            journal.file = platform::kInvalidFile;
            // A journal that did not exist before has no older records to carry over, so its
            // failed write is final.
            if (!existed || !StartCopy(journal, text)) return false;
        }
        // Set only once the write has succeeded; after a failure the next record brings the run
        // line again.
        journal.runStarted = true;
        return true;
    }
    if (!WriteAll(journal.file, text)) return false;
    journal.runStarted = true;
    return true;
}

// ---- reading ----

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ReadHex(const std::string& text, size_t at, int digits, uint32_t* value) {
    // at must not lie past the end of text, or the unsigned subtraction wraps and the check
    // passes.
    if (text.size() - at < size_t(digits)) return false;
    *value = 0;
    for (int k = 0; k < digits; ++k) {
        int digit = HexValue(text[at + k]);
        if (digit < 0) return false;
        *value = *value << 4 | uint32_t(digit);
    }
    return true;
}

// The name a field stands for; false for a field that no name gives.
bool ParseName(const std::string& field, std::u16string* name) {
    name->clear();
    std::string plain;
    // Plain bytes are gathered and converted together, since a character's UTF-8 bytes mean
    // nothing one by one. Each escape flushes them first, which keeps the order of the name.
    auto flush = [&] {
        if (plain.empty()) return;
        // One unit for each byte is room enough, as UTF-8 never turns into more UTF-16 units than
        // it has bytes; the resize then cuts to the length written.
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
        flush();
        if (++at >= field.size()) return false;
        uint32_t value;
        switch (field[at]) {
            case '\\': *name += u'\\'; break;
            case 't': *name += u'\t'; break;
            case 'n': *name += u'\n'; break;
            case 'r': *name += u'\r'; break;
            case 'x':
                if (!ReadHex(field, at + 1, 2, &value)) return false;
                *name += Char(value < 0x80 ? value : 0xDC00 + value);
                // Leaves at on the last digit, and the loop's own step moves past it: in \xE9 it
                // goes from the x to the 9.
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

// Gives at least one field, even for an empty line, so ParseRecord may look at fields[0]
// unchecked. Empty fields are kept: "rename\ta\t" gives three, the last of them empty.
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

bool ParseRecord(const std::vector<std::string>& fields, JournalRecord* record) {
    if (fields[0] == "rename" && fields.size() == 3) {
        record->kind = JournalRecord::Kind::Rename;
        return ParseName(fields[1], &record->name) && ParseName(fields[2], &record->newName);
    }
    // Name, access, write, creation, attributes and new time follow the word "times". The new time
    // is not parsed, so the "-" of a rewritten record is as good as a time.
    if (fields[0] == "times" && fields.size() == 7) {
        record->kind = JournalRecord::Kind::Times;
        platform::FileState& old = record->old;
        old.hasCreation = fields[4] != "-";
        // The attributes are read before their length is judged: an empty field reads as 0 and
        // more than eight digits push the high ones out, so both are refused by size.
        uint32_t attributes;
        if (!ParseName(fields[1], &record->name) || !ParseTime(fields[2], &old.access) ||
            !ParseTime(fields[3], &old.write) || (old.hasCreation && !ParseTime(fields[4], &old.creation)) ||
            !ReadHex(fields[5], 0, int(fields[5].size()), &attributes) || fields[5].empty() || fields[5].size() > 8)
            return false;
        old.attributes = attributes;
        return true;
    }
    return false;
}

// A record's line; a times record ends with the new time, or "-" when it is written anew.
std::string RecordLine(const JournalRecord& record, const platform::PreciseTime* newTime = nullptr) {
    std::string line;
    if (record.kind == JournalRecord::Kind::Rename) {
        line = "rename\t";
        AppendName(line, record.name.c_str());
        line += "\t";
        AppendName(line, record.newName.c_str());
        return line;
    }
    const platform::FileState& old = record.old;
    line = "times\t";
    AppendName(line, record.name.c_str());
    line += "\t";
    AppendTime(line, old.access);
    line += "\t";
    AppendTime(line, old.write);
    line += "\t";
    if (old.hasCreation) AppendTime(line, old.creation);
    else line += "-";
    AppendHex(line, "\t", old.attributes, 8);
    line += "\t";
    if (newTime) AppendTime(line, *newTime);
    else line += "-";
    return line;
}

}  // namespace

bool JournalRename(Journal& journal, const Char* oldName, const Char* newName) {
    std::string& line = journal.record;
    line = "rename\t";
    AppendName(line, oldName);
    line += "\t";
    AppendName(line, newName);
    return WriteRecord(journal);
}

// Marks the record written just before it, so it must be called before the next change is
// recorded.
bool JournalChangeFailed(Journal& journal) {
    journal.record = "failed";
    return WriteRecord(journal);
}

bool JournalTimes(Journal& journal, const Char* name, const platform::FileState& old,
                  const platform::PreciseTime& newTime) {
    JournalRecord record;
    record.kind = JournalRecord::Kind::Times;
    record.name = name;
    record.old = old;
    journal.record = RecordLine(record, &newTime);
    return WriteRecord(journal);
}

void CloseJournal(Journal& journal) {
    // No open file means no record was written, and the run gets no "end" line.
    if (journal.file == platform::kInvalidFile) return;
    WriteAll(journal.file, "end\n");
    // Records are not flushed one by one; this is where they are. The copy is complete and closed
    // before it takes the journal's place.
    platform::FlushFile(journal.file);
    platform::Close(journal.file);
    journal.file = platform::kInvalidFile;
    if (journal.copying) platform::ReplaceWith(kJournalCopy, kJournalName);
    journal.copying = false;
}

JournalRead ReadLastRun(std::string* bytes, JournalRun* run) {
    AdoptLeftCopy();
    if (!ReadWhole(kJournalName, bytes)) {
        return platform::LastError() == platform::kErrorNotFound ? JournalRead::NoJournal : JournalRead::Unreadable;
    }
    // The last "run" line that starts a line; a line cut short by a stop (no line end) is no record.
    size_t start = std::string::npos;
    for (size_t at = 0; at < bytes->size();) {
        size_t end = bytes->find('\n', at);
        if (end == std::string::npos) break;
        // Line ends within names are escaped, so a file name cannot pass for the start of a run.
        if (bytes->compare(at, 4, "run\t") == 0) start = at;
        at = end + 1;
    }
    if (start == std::string::npos) return JournalRead::NoRun;
    *run = JournalRun{};
    run->start = start;
    // Always found, because start was taken only from a line that has its end.
    size_t firstEnd = bytes->find('\n', start);
    run->firstLine = bytes->substr(start, firstEnd - start);
    for (size_t at = firstEnd + 1; at < bytes->size();) {
        size_t end = bytes->find('\n', at);
        if (end == std::string::npos) break;
        std::string line = bytes->substr(at, end - at);
        at = end + 1;
        if (line == "failed") {
            if (!run->records.empty()) run->records.back().failed = true;
            continue;
        }
        if (line == "end") {
            run->ended = true;
            continue;
        }
        JournalRecord record;
        // A line that does not parse is skipped, and the rest of the run is still read.
        if (ParseRecord(Fields(line), &record)) run->records.push_back(record);
    }
    return JournalRead::Found;
}

// Removes the empty file that holds a new name when a run stopped before the rename itself. Only
// the last record is looked at, and only in a run without its "end" line.
void DropLeftReservation() {
    std::string bytes;
    JournalRun last;
    if (ReadLastRun(&bytes, &last) != JournalRead::Found || last.records.empty() || last.ended) return;
    const JournalRecord& record = last.records.back();
    platform::FileState state;
    if (record.kind != JournalRecord::Kind::Rename || record.failed || record.name == record.newName) return;
    // Both tests are needed: if the old name is gone, the rename took place and the empty file is
    // the user's own; if the new name has content, it is no mere placeholder.
    if (platform::ReadFileState(record.name.c_str(), &state) && platform::IsEmptyFile(record.newName.c_str()))
        platform::RemoveFile(record.newName.c_str());
}

// bytes and run must come from the same ReadLastRun, since run.start is an offset into bytes. With
// nothing remaining the whole last run is cut off, and the run before it becomes the last.
bool RewriteJournal(const std::string& bytes, const JournalRun& run, const std::vector<JournalRecord>& remaining) {
    std::string text = bytes.substr(0, run.start);
    if (!remaining.empty()) {
        text += run.firstLine + "\n";
        for (const JournalRecord& record : remaining) text += RecordLine(record) + "\n";
        text += "end\n";
    }
    if (text.empty() || text == kHeader) return platform::RemoveFile(kJournalName);
    const Char kPart[] = u".korvane-journal.tmp";
    platform::RemoveFile(kPart);
    platform::OwnedFile part(platform::CreateNewForWriting(kPart));
    if (!part.IsOpen()) return false;
    // The journal itself is untouched until the new text is written in full and flushed, so a
    // failure up to then leaves the old one as it was.
    bool written = platform::Write(part.get(), text.data(), uint32_t(text.size())) == int32_t(text.size()) &&
                   platform::FlushFile(part.get());
    platform::Close(part.Release());
    if (written && platform::ReplaceWith(kPart, kJournalName)) return true;
    platform::RemoveFile(kPart);
    return false;
}
