// What the tests of folders that arrive with a stranger's journal share: a place with the run's
// folder and a folder beside it that no run may touch, a look at every file of a tree, and the
// journal's lines as the program writes them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console_program.h"
#include "file_state.h"
#include "journal/journal_text.h"
#include "test_support.h"

namespace hostile {

inline const Text kSeparator(1, platform::kPathSeparator);

// A file as a run may change it: its bytes, its write time and whether it is read-only.
struct FileView {
    std::string bytes;
    uint64_t write = 0;
    bool readOnly = false;
    bool operator==(const FileView& other) const {
        return bytes == other.bytes && write == other.write && readOnly == other.readOnly;
    }
};
using TreeView = std::map<Text, FileView>;  // path below the top: the file

// Every file below top (subfolders too), and every folder as a name of its own.
inline void Look(const Text& top, const Text& below, TreeView* view) {
    for (const Text& name : ListFolder(top + below)) {
        const Text path = below + name;
        FileView file;
        file_state::Times times{};
        if (file_state::ReadTimes(top + path, &times)) file.write = times.write;
        if (platform::IsFolder((top + path).c_str())) {
            file.bytes = "<folder>";
            (*view)[path] = file;
            Look(top, path + kSeparator, view);
            continue;
        }
        file.bytes = ReadFileBytes(top + path);
        file.readOnly = IsReadOnly(top + path);
        (*view)[path] = file;
    }
}

inline TreeView LookAt(const Text& top) {
    TreeView view;
    Look(top, Text(), &view);
    return view;
}

// A folder's view without its music and without the journal the run keeps.
inline TreeView WithoutMusic(TreeView view) {
    for (auto at = view.begin(); at != view.end();) {
        const Text& name = at->first;
        bool music = name.find(kSeparator) == Text::npos && name.size() > 4 &&
                     (name.compare(name.size() - 4, 4, u".mp3") == 0 || name.compare(name.size() - 4, 4, u".ogg") == 0);
        at = music || name == u".korvane-journal" ? view.erase(at) : std::next(at);
    }
    return view;
}

// A place with the run's folder and a folder beside it that no run may touch.
struct Place {
    Place() {
        MakeFolder(root / u"music");
        MakeFolder(root / u"outside");
        folder = root / u"music" + kSeparator;
        outside = root / u"outside" + kSeparator;
        WriteFileBytes(outside + u"else.mp3", "else");
        WriteFileBytes(outside + u"empty.mp3", "");
        WriteFileBytes(outside + u"readme.txt", "outside");
        WriteFileBytes(folder + u"song.mp3", "song");
        WriteFileBytes(folder + u"other.ogg", "other");
        WriteFileBytes(folder + u"notes.txt", "notes");
        MakeFolder(folder + u"album.mp3");
        WriteFileBytes(folder + u"album.mp3" + kSeparator + u"inside.mp3", "inside");
    }
    // A journal of the program's form, with the header and these lines.
    void Journal(const std::vector<std::string>& lines) {
        std::string text = kJournalHeader;
        for (const std::string& line : lines) text += line + "\n";
        WriteFileBytes(folder + u".korvane-journal", text);
    }
    std::string Argument() const { return Utf8(folder); }
    TempFolder root;
    Text folder, outside;
};

inline std::string Name(const Text& name) {
    std::string field;
    AppendJournalName(field, name.c_str());
    return field;
}
inline std::string Rename(const Text& from, const Text& to) { return "rename\t" + Name(from) + "\t" + Name(to); }
inline std::string Times(const Text& name, const char* attributes) {
    return "times\t" + Name(name) +
           "\t2001-09-09T01:46:40.000000000Z\t2001-09-09T01:46:40.000000000Z\t-\t" + attributes + "\t-";
}
inline constexpr char kRun[] = "run\t2026-01-01T00:00:00.000000000Z\trename";
inline constexpr char kBatch[] = "batch\t0123456789ABCDEF";

// A record that an undo must not carry out: every file outside stays, the folder keeps its
// music and its other files as they were, and the record is reported as a failure of its own.
struct RefusedRecord {
    const char* what;
    std::function<std::string(const Place&)> record;
    std::string reason;
};

// The system's own text for a code, as the report gives it.
inline std::string SystemText(uint32_t code) {
    Char text[platform::kPathCapacity] = {};
    platform::ErrorText(code, text, platform::kPathCapacity);
    std::string utf8 = Utf8(text);
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r')) utf8.pop_back();
    return utf8;
}

}  // namespace hostile
