#include "journal/journal_file.h"

#include <cstring>

#include "journal/journal_text.h"
#include "journal/own_names.h"

namespace {

constexpr uint32_t kChunk = 65536;

// The live file on the medium: flushed, or through its folder's sync where a flush would tear it.
bool MakeDurable(const JournalFile& journal) {
    return journal.durableThrough ? platform::SyncFolder(*journal.durableThrough, journal.file)
                                  : platform::FlushFile(journal.file);
}

// count bytes at offset, read in as many reads as the file system gives them in (a read may
// give fewer bytes than asked, through FUSE among others): false when a read fails or the file
// ends first.
bool ReadWhole(platform::FileHandle file, uint64_t offset, char* buffer, uint32_t count) {
    for (uint32_t done = 0; done < count;) {
        const int32_t got = platform::ReadAt(file, offset + done, buffer + done, count - done);
        if (got <= 0) return false;
        done += uint32_t(got);
    }
    return true;
}

// The start every journal the program writes has, whatever its version says after it.
const char kJournalStart[] = "# Korvane's journal";

bool HoldsJournal(platform::FileHandle file) {
    char start[sizeof kJournalStart - 1];
    return platform::ReadAt(file, 0, start, sizeof start) == int32_t(sizeof start) &&
           std::memcmp(start, kJournalStart, sizeof start) == 0;
}

bool WriteAt(platform::FileHandle file, uint64_t at, const char* bytes, size_t size, size_t* written) {
    *written = 0;
    if (platform::Seek(file, int64_t(at), platform::SeekOrigin::Start) < 0) return false;
    while (*written < size) {
        uint32_t part = uint32_t(size - *written > kChunk ? kChunk : size - *written);
        int32_t n = platform::Write(file, bytes + *written, part);
        if (n <= 0) {
            if (platform::LastError() == 0) platform::SetLastError(platform::kErrorDiskFull);
            return false;
        }
        *written += size_t(n);
    }
    return true;
}

// Closes both handles of a journal file.
void CloseHandles(JournalFile& journal) {
    if (journal.reader != journal.file) platform::Close(journal.reader);
    platform::Close(journal.file);
    journal.file = journal.reader = platform::kInvalidFile;
}

// The reading handle and what is known of the end of a file just opened; false with the
// system's error (the file is closed then).
bool Prepare(JournalFile& journal, bool writable) {
    journal.reader = writable ? platform::ReopenForReading(journal.file) : journal.file;
    char last = '\n';
    bool ready = journal.reader != platform::kInvalidFile && platform::FileLength(journal.file, &journal.length) &&
                 (journal.length == 0 || platform::ReadAt(journal.reader, journal.length - 1, &last, 1) == 1);
    if (!ready) {
        uint32_t error = platform::LastError();
        CloseHandles(journal);
        platform::SetLastError(error ? error : platform::kErrorNotOwnFile);
        return false;
    }
    journal.endsLine = last == '\n';
    return true;
}

}  // namespace

JournalOpen OpenJournalFile(JournalFile& journal, bool writable) {
    const platform::FolderHold* through = journal.durableThrough;
    journal = JournalFile{};
    journal.durableThrough = through;
    // Only ever read here, before anything is written through it.
    platform::FileHandle copy = platform::OpenOwnFile(kJournalCopyName, platform::OwnFileAccess::Read);
    if (copy != platform::kInvalidFile && HoldsJournal(copy)) {
        if (!writable) {
            // A preview reads what a run would take as the journal, and leaves the folder as it is.
            journal.file = copy;
            return Prepare(journal, false) ? JournalOpen::Opened : JournalOpen::Refused;
        }
        platform::Close(copy);
        if (!platform::ReplaceWith(kJournalCopyName, kJournalName)) return JournalOpen::Refused;
    } else {
        platform::Close(copy);
    }
    journal.file = platform::OpenOwnFile(kJournalName, writable ? platform::OwnFileAccess::ReadWrite : platform::OwnFileAccess::Read);
    if (journal.file == platform::kInvalidFile)
        return platform::LastError() == platform::kErrorNotFound ? JournalOpen::Missing : JournalOpen::Refused;
    return Prepare(journal, writable) ? JournalOpen::Opened : JournalOpen::Refused;
}

bool CreateJournalFile(JournalFile& journal) {
    const platform::FolderHold* through = journal.durableThrough;
    journal = JournalFile{};
    journal.durableThrough = through;
    journal.file = platform::OpenOwnFile(kJournalName, platform::OwnFileAccess::Create);
    if (journal.file == platform::kInvalidFile || !Prepare(journal, true)) return false;
    return AppendToJournal(journal, kJournalHeader, false);
}

namespace {

// The copy of [from, to) under name (see StartCopy).
bool CopyUnder(const JournalFile& journal, const std::u16string& name, uint64_t from, uint64_t to, JournalFile* copy) {
    *copy = JournalFile{};
    copy->durableThrough = journal.durableThrough;
    copy->copyName = name;
    if (name.empty()) {
        platform::SetLastError(platform::kErrorNameTaken);
        return false;
    }
    platform::OwnedFile file(platform::OpenOwnFile(copy->copyName.c_str(), platform::OwnFileAccess::Create));
    if (!file.IsOpen()) return false;
    auto fail = [&] {
        uint32_t error = platform::LastError();
        platform::Close(file.Release());
        platform::RemoveFile(copy->copyName.c_str());  // made just now, by this run
        platform::SetLastError(error ? error : platform::kErrorDiskFull);
        return false;
    };
    size_t written = 0;
    if (from > 0 && !WriteAt(file.get(), 0, kJournalHeader, sizeof kJournalHeader - 1, &written)) return fail();
    uint64_t length = written;
    bool endsLine = true;
    std::string chunk(kChunk, '\0');
    for (uint64_t at = from; at < to;) {
        uint32_t want = uint32_t(to - at > kChunk ? kChunk : to - at);
        int32_t got = platform::ReadAt(journal.reader, at, &chunk[0], want);
        if (got <= 0 || !WriteAt(file.get(), length, chunk.data(), size_t(got), &written)) return fail();
        length += written;
        at += uint64_t(got);
        endsLine = chunk[size_t(got) - 1] == '\n';
    }
    if (length % 512 == 0 && endsLine) {  // see AppendToJournal
        if (!WriteAt(file.get(), length, "\n", 1, &written)) return fail();
        length += written;
    }
    copy->reader = platform::ReopenForReading(file.get());
    if (copy->reader == platform::kInvalidFile) return fail();
    copy->file = file.Release();
    copy->copying = true;
    copy->length = length;
    copy->endsLine = endsLine;
    return true;
}

}  // namespace

bool StartCopy(const JournalFile& journal, uint64_t from, uint64_t to, JournalFile* copy) {
    return CopyUnder(journal, FreeNumberedCopyName(), from, to, copy);
}

void AdoptCopy(JournalFile& journal, JournalFile& copy) {
    // The journal stays as it was until the copy moves over it; a copy it was itself goes.
    CloseHandles(journal);
    if (journal.copying) platform::RemoveFile(journal.copyName.c_str());
    journal = copy;
    copy = JournalFile{};
}

bool ContinueInCopy(JournalFile& journal, uint64_t from) {
    // The usual name, which the next run takes as the journal should this one stop; a file that
    // is not the program's copy there is someone else's, and stays.
    JournalFile copy;
    if (platform::MemberKind(kJournalCopyName) != platform::Member::None) {
        platform::SetLastError(platform::kErrorCopyInTheWay);
        return false;
    }
    if (!CopyUnder(journal, kJournalCopyName, from, journal.length, &copy)) return false;
    AdoptCopy(journal, copy);
    return true;
}

bool DropOlderRuns(JournalFile& journal, uint64_t from) {
    JournalFile copy;
    if (!StartCopy(journal, from, journal.length, &copy)) return false;
    // The copy is on the medium before it takes the journal's place; the journal is then opened
    // again under its own name, in the folder the run holds.
    const bool flushed = platform::FlushFile(copy.file);
    uint32_t error = platform::LastError();
    CloseHandles(copy);
    if (!flushed) {
        platform::RemoveFile(copy.copyName.c_str());  // made just now, by this run
        platform::SetLastError(error);
        return false;
    }
    CloseHandles(journal);
    const bool moved = platform::ReplaceWith(copy.copyName.c_str(), kJournalName);
    error = platform::LastError();
    if (!moved) platform::RemoveFile(copy.copyName.c_str());
    journal = JournalFile{};
    journal.file = platform::OpenOwnFile(kJournalName, platform::OwnFileAccess::ReadWrite);
    if (journal.file == platform::kInvalidFile || !Prepare(journal, true)) return false;
    if (!moved) platform::SetLastError(error);
    return moved;
}

bool AppendToJournal(JournalFile& journal, const std::string& text, bool durable) {
    // A line that a full disk cut short must not run into the next one.
    std::string whole = (journal.endsLine ? "" : "\n") + text;
    // fusefat loses the clusters a later open appends to a file whose length is a whole number
    // of clusters: the journal never ends on a multiple of 512 bytes (an empty line is no line).
    if ((journal.length + whole.size()) % 512 == 0) whole += "\n";
    size_t written = 0;
    bool done = WriteAt(journal.file, journal.length, whole.data(), whole.size(), &written);
    journal.length += written;
    if (written > 0) journal.endsLine = done ? whole.back() == '\n' : false;
    if (!done && written == 0 && !journal.copying) {
        // fusefat cannot extend a file that an earlier session wrote: the rest goes into a copy.
        uint32_t error = platform::LastError();
        if (!ContinueInCopy(journal, 0)) {
            // Someone else's file in the copy's way is the cause to name; else the write's own.
            if (platform::LastError() != platform::kErrorCopyInTheWay) platform::SetLastError(error);
            return false;
        }
        return AppendToJournal(journal, text, durable);
    }
    if (!done) return false;
    return !durable || MakeDurable(journal);
}

bool CutJournal(JournalFile& journal, uint64_t length) {
    if (!platform::TruncateFile(journal.file, length)) return false;
    journal.length = length;
    journal.endsLine = true;  // it is cut back to a line's start
    if (length % 512 == 0) return AppendToJournal(journal, "\n", true);  // see AppendToJournal
    return MakeDurable(journal);
}

bool CloseJournalFile(JournalFile& journal, bool durable) {
    if (journal.file == platform::kInvalidFile) return true;
    // A copy is on the medium before it takes the journal's place, whoever syncs after.
    bool flushed = journal.reader == journal.file || (!durable && !journal.copying) || MakeDurable(journal);
    uint32_t error = platform::LastError();
    CloseHandles(journal);
    bool moved = !journal.copying || (flushed && platform::ReplaceWith(journal.copyName.c_str(), kJournalName));
    // A copy that could not take the journal's place stays, and is taken as the journal next time.
    journal.copying = false;
    if (!flushed) platform::SetLastError(error);
    return flushed && moved;
}

bool RemoveJournalFile(JournalFile& journal) {
    CloseHandles(journal);
    if (journal.copying) platform::RemoveFile(journal.copyName.c_str());
    journal.copying = false;
    return platform::RemoveFile(kJournalName) || platform::LastError() == platform::kErrorNotFound;
}

bool JournalBeginsWithRun(const JournalFile& journal, bool* readFailed) {
    if (readFailed) *readFailed = false;
    // The header and a run's first line are far shorter than one read.
    std::string start(size_t(journal.length < 4096 ? journal.length : 4096), '\0');
    if (start.empty()) return false;
    if (!ReadWhole(journal.reader, 0, &start[0], uint32_t(start.size()))) {
        if (readFailed) *readFailed = true;
        return false;
    }
    if (start.compare(0, sizeof kJournalStart - 1, kJournalStart) != 0) return false;
    size_t at = start.find('\n');
    // An empty line stands where a cut or a copy ended on a multiple of 512 bytes.
    for (int empty = 0; at != std::string::npos && empty <= 4; ++empty) {
        ++at;
        if (BeginsAsRunLine(start, at)) return true;
        if (at >= start.size() || start[at] != '\n') return false;
    }
    return false;
}

// ---- lines from the end back ----

JournalLinesBackward::JournalLinesBackward(const JournalFile& journal, uint64_t start, uint64_t end)
    : file_(journal.reader), start_(start), next_(start) {
    // Up to the stretch's last line end: what follows it was cut short by a stop.
    for (uint64_t at = end; at > start_;) {
        if (!Load(at)) return;
        size_t found = buffer_.rfind('\n');
        if (found != std::string::npos) {
            next_ = bufferStart_ + found + 1;
            return;
        }
        at = bufferStart_;
    }
}

// The buffer holds the chunk that ends at upTo.
bool JournalLinesBackward::Load(uint64_t upTo) {
    bufferStart_ = upTo - start_ > kChunk ? upTo - kChunk : start_;
    buffer_.resize(size_t(upTo - bufferStart_));
    if (!ReadWhole(file_, bufferStart_, &buffer_[0], uint32_t(buffer_.size()))) {
        ok_ = false;
        buffer_.clear();
        return false;
    }
    return true;
}

bool JournalLinesBackward::Previous(std::string* line, uint64_t* at) {
    // [start_, next_) is whole lines; the last of them ends with the line end at next_ - 1.
    if (!ok_ || next_ <= start_) return false;
    line->clear();
    bool overlong = false;
    uint64_t lineStart = start_;
    for (uint64_t scan = next_ - 1; scan > start_;) {
        if (scan <= bufferStart_ || scan > bufferStart_ + buffer_.size()) {
            if (!Load(scan)) return false;
        }
        const size_t upTo = size_t(scan - bufferStart_);
        const size_t found = buffer_.rfind('\n', upTo - 1);
        const size_t from = found == std::string::npos ? 0 : found + 1;
        if (!overlong) {
            line->insert(0, buffer_, from, upTo - from);
            overlong = line->size() > kLongestJournalLine;
        }
        if (found != std::string::npos) {
            lineStart = bufferStart_ + found + 1;
            break;
        }
        scan = bufferStart_;
    }
    if (overlong) line->clear();
    *at = lineStart;
    next_ = lineStart;
    return true;
}

// ---- lines from the start on ----

JournalLinesForward::JournalLinesForward(const JournalFile& journal, uint64_t start, uint64_t end)
    : file_(journal.reader), next_(start), end_(end), bufferStart_(start) {}

bool JournalLinesForward::Next(std::string* line, uint64_t* at) {
    line->clear();
    bool overlong = false;
    *at = next_;
    for (uint64_t scan = next_; scan < end_;) {
        const uint64_t inBuffer = scan - bufferStart_;
        if (inBuffer >= buffer_.size()) {
            // The buffer holds the chunk that starts at scan.
            bufferStart_ = scan;
            buffer_.resize(size_t(end_ - scan > kChunk ? kChunk : end_ - scan));
            if (!ReadWhole(file_, scan, &buffer_[0], uint32_t(buffer_.size()))) {
                ok_ = false;
                return false;
            }
            continue;
        }
        size_t found = buffer_.find('\n', size_t(inBuffer));
        size_t to = found == std::string::npos ? buffer_.size() : found;
        if (!overlong) {
            line->append(buffer_, size_t(inBuffer), to - size_t(inBuffer));
            if (line->size() > kLongestJournalLine) overlong = true;
        }
        if (found != std::string::npos) {
            next_ = bufferStart_ + found + 1;
            if (overlong) line->clear();
            return true;
        }
        scan = bufferStart_ + buffer_.size();
    }
    // What is left has no line end: a line cut short, which is no line.
    next_ = end_;
    return false;
}
