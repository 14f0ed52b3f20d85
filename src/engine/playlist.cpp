// The run's .m3u playlist: one bare name per line in Windows-1251, CR LF after every line,
// no byte-order mark, no header. It lies in the folder and is named after it.
#include "engine/playlist.h"

#include <algorithm>
#include <cstring>

#include "journal/own_names.h"
#include "platform/codepages.h"

namespace {

constexpr uint32_t kLineCapacity = 1024;
const char kExtension[] = ".m3u";

// Only Windows paths begin with a drive letter and its colon; elsewhere a colon is part of a name.
bool IsDriveColon(Char unit) { return platform::kPathSeparator == u'\\' && unit == u':'; }

bool EndsComponent(Char unit) { return unit == 0 || unit == platform::kPathSeparator || IsDriveColon(unit); }

// The start of the folder path's last component; a drive root such as D:\ gives its drive letter.
uint32_t LastComponentStart(const Char* folderPath, uint32_t length) {
    uint32_t p = length >= 2 ? length - 2 : 0;
    while (p > 0 && folderPath[p] != platform::kPathSeparator) --p;
    return IsDriveColon(folderPath[p + 1]) ? p : p + 1;
}

// The Windows-1251 bytes of text without the terminator; 0 when it has no Windows-1251 form.
// A Windows name cannot hold "?", so one in the bytes stands for a character without a form.
// The converter takes no look-alikes on purpose: "Cafe.mp3" for "Café.mp3" would be a line
// that names no file, where the alias names the right one. A POSIX name with a real "?" ends
// up as the same bytes in UTF-8.
uint32_t ToCp1251(const Char* text, uint8_t* line) {
    uint32_t count = TextLength(text) + 1;
    std::memset(line, 0, kLineCapacity);
    uint32_t size = codepages::Utf16ToCp1251(text, count, nullptr, 0);
    if (size == 0 || size > kLineCapacity) return 0;
    if (codepages::Utf16ToCp1251(text, count, line, size) != size) return 0;
    if (std::memchr(line, '?', size)) return 0;
    return size - 1;
}

// The UTF-8 bytes of a name as the file system has them: on POSIX a name that is no valid UTF-8
// keeps its own bytes, so that the line still names the file. 259 units take at most 777 bytes.
uint32_t ToUtf8(const Char* name, uint8_t* line) {
    std::memset(line, 0, kLineCapacity);
    return platform::NameToUtf8(name, line, kLineCapacity);
}

// The bytes that name a file in the playlist: its Windows-1251 form, else the Windows-1251
// form of its 8.3 alias, else (no alias, or an alias that is the long name itself) its UTF-8
// form, which players that recognise UTF-8 lines still find.
uint32_t LineFor(const Char* name, uint8_t* line) {
    if (uint32_t size = ToCp1251(name, line)) return size;
    Char shortName[platform::kPathCapacity] = {};
    uint32_t length = platform::ShortPath(name, shortName, platform::kPathCapacity);
    if (length > 0 && length < platform::kPathCapacity) {
        if (uint32_t size = ToCp1251(shortName, line)) return size;
    }
    return ToUtf8(name, line);
}

// The lines go to a file of the program's own beside the playlist, made exclusively under a
// name that is hidden on POSIX and never a music extension.
platform::FileHandle CreatePartFile(Playlist& playlist) {
    uint32_t folder = playlist.inCurrentFolder ? 0 : uint32_t(PlaylistName(playlist) - playlist.PlaylistPath);
    uint32_t number = uint32_t(platform::TimeStampCounter() % 10000);
    const uint32_t capacity = sizeof playlist.partPath / sizeof(Char);
    for (uint32_t attempt = 0; attempt < 100; ++attempt, number = (number + 1) % 10000) {
        playlist.partPath[0] = 0;
        for (uint32_t k = 0; k < folder; ++k) playlist.partPath[k] = playlist.PlaylistPath[k];
        playlist.partPath[folder] = 0;
        AppendPlaylistPartName(playlist.partPath, capacity, number);
        platform::FileHandle file = platform::CreateNewForWriting(playlist.partPath);
        if (file != platform::kInvalidFile || platform::LastError() != platform::kErrorNameTaken) return file;
    }
    return platform::kInvalidFile;
}

// The order of code points, as the bytes of UTF-8 names compare: a surrogate (U+D800 to U+DFFF,
// the halves of the characters past U+FFFF) sorts after every other unit.
uint32_t CodePointRank(Char unit) { return unit >= 0xD800 ? (unit >= 0xE000 ? unit - 0x800u : unit + 0x2000u) : unit; }

bool NameBeforeByBytes(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](Char x, Char y) { return CodePointRank(x) < CodePointRank(y); });
}

bool Earlier(const PlaylistEntry& a, const PlaylistEntry& b) {
    if (a.time.seconds != b.time.seconds) return a.time.seconds < b.time.seconds;
    if (a.time.nanoseconds != b.time.nanoseconds) return a.time.nanoseconds < b.time.nanoseconds;
    return NameBeforeByBytes(a.name, b.name);
}

// One line, its name's bytes and CR LF. A failed write is not reported here: the run goes on,
// and the playlist is not saved.
void WriteLine(Playlist& playlist, const Char* name) {
    uint8_t line[kLineCapacity + 2];  // the line end behind the longest line
    uint32_t size = LineFor(name, line);
    if (size == 0) return;
    line[size] = '\r';
    line[size + 1] = '\n';
    if (platform::Write(playlist.PlaylistFile, line, size + 2) != int32_t(size + 2) && playlist.error == 0)
        playlist.error = platform::LastError() ? platform::LastError() : platform::kErrorDiskFull;
}

// The entries in the order the run gave the files: by name, by time in the date mode, or as given.
void SortEntries(Playlist& playlist) {
    std::vector<PlaylistEntry>& entries = playlist.entries;
    if (playlist.asGiven) return;
    if (playlist.byTime) std::stable_sort(entries.begin(), entries.end(), Earlier);
    else
        std::stable_sort(entries.begin(), entries.end(),
                         [](const PlaylistEntry& a, const PlaylistEntry& b) { return NameBeforeByBytes(a.name, b.name); });
}

void WriteLines(Playlist& playlist) {
    for (const PlaylistEntry& entry : playlist.entries) {
        if (playlist.error != 0) break;
        WriteLine(playlist, entry.name.c_str());
    }
}

// The names the lines list go on to `listed`, where they are gathered; the entries go.
void HandOn(Playlist& playlist) {
    if (playlist.gather)
        for (PlaylistEntry& entry : playlist.entries) playlist.listed.push_back(std::move(entry.name));
    std::vector<PlaylistEntry>().swap(playlist.entries);
}

// The playlist as the files are named: its bare name in the run's folder, or its path.
const Char* Target(const Playlist& playlist) {
    return playlist.inCurrentFolder ? PlaylistName(playlist) : playlist.PlaylistPath;
}

}  // namespace

void MakePlaylistPath(Playlist& playlist, const Char* folderPath) {
    Char* path = playlist.PlaylistPath;
    path[0] = 0;
    uint32_t length = TextLength(folderPath);
    if (length == 0) return;
    TextCopy(path, kPlaylistPathCapacity, folderPath);
    // The component gives up its end, never the extension, should it not fit.
    uint32_t at = TextLength(path);
    uint32_t room = kPlaylistPathCapacity - 1 - (sizeof kExtension - 1);
    for (uint32_t i = LastComponentStart(folderPath, length); !EndsComponent(folderPath[i]) && at < room; ++i)
        path[at++] = folderPath[i];
    for (const char* e = kExtension; *e; ++e) path[at++] = Char(*e);
    path[at] = 0;
}

const Char* PlaylistName(const Playlist& playlist) {
    const Char* name = playlist.PlaylistPath;
    for (const Char* at = name; *at; ++at)
        if (*at == platform::kPathSeparator) name = at + 1;
    return name;
}

void OpenPlaylist(Playlist& playlist) {
    playlist.outcome = PlaylistOutcome::NotCreated;
    playlist.error = 0;
    if (playlist.PlaylistPath[0] == 0) return;
    // A folder of the playlist's name cannot be replaced by a file.
    if (platform::IsFolder(Target(playlist))) {
        playlist.error = platform::kErrorIsFolder;
        return;
    }
    playlist.PlaylistFile = CreatePartFile(playlist);
    if (!IsPlaylistOpen(playlist)) playlist.error = platform::LastError();
}

void AppendPlaylistLine(Playlist& playlist, const Char* name, const platform::PreciseTime* time) {
    if ((!IsPlaylistOpen(playlist) && !playlist.gather) || !name[0]) return;
    PlaylistEntry entry{name, {}};
    if (time) {
        entry.time = *time;
    } else if (playlist.byTime) {
        // A file the run did not re-date keeps its time, which the order then goes by.
        platform::FileState state{};
        if (platform::ReadFileState(name, &state)) entry.time = state.write;
    }
    playlist.entries.push_back(std::move(entry));
}

void ClosePlaylist(Playlist& playlist) {
    SortEntries(playlist);
    if (!IsPlaylistOpen(playlist)) {
        HandOn(playlist);
        return;
    }
    WriteLines(playlist);
    HandOn(playlist);
    // The new playlist keeps what the user made of the old one (hidden, say, on a stick).
    if (playlist.error == 0) platform::CarryMarks(Target(playlist), playlist.PlaylistFile);
    const bool flushed = playlist.durableThrough ? platform::SyncFolder(*playlist.durableThrough, playlist.PlaylistFile)
                                                 : platform::FlushFile(playlist.PlaylistFile);
    if (!flushed && playlist.error == 0) playlist.error = platform::LastError();
    platform::Close(playlist.PlaylistFile);
    playlist.PlaylistFile = platform::kInvalidFile;
    if (playlist.error == 0 && platform::ReplaceWith(playlist.partPath, Target(playlist))) {
        playlist.outcome = PlaylistOutcome::Saved;
        return;
    }
    if (playlist.error == 0) playlist.error = platform::LastError();
    platform::RemoveFile(playlist.partPath);
    playlist.outcome = PlaylistOutcome::NotSaved;
}
