/*
 * Locates the fixture folder, lists the files below it and loads the expected MP3 tags from a
 * tab-separated table. FixturesDir supplies the root, trailing separator included, on which the
 * naming and table code build. The directory walk calls itself for subfolders and joins names
 * directly, so the folder passed in must end with a separator.
 */
#include "fixture_files.h"

#include <algorithm>
#include <sstream>

#include "platform/platform.h"

Text FixturesDir() {
    Text dir = Utf16(KORVANE_FIXTURES);
    if (platform::kPathSeparator == u'\\') {
        std::replace(dir.begin(), dir.end(), u'/', u'\\');
        // A path from the Unix root such as /src/data has become \src\data by now and leaves as
        // Z:\src\data; one that starts with a drive letter stays as it is.
        if (!dir.empty() && dir[0] == u'\\') dir = u"Z:" + dir;
    }
    return dir + platform::kPathSeparator;
}

std::vector<Text> FilesUnder(const Text& folder) {
    std::vector<Text> files;
    platform::DirEntry entry;
    platform::DirSearch* search = platform::FindFirst((folder + u"*").c_str(), &entry);
    if (search) {
        do {
            Text name = entry.name;
            // Here continue jumps to the FindNext condition, so the search still advances.
            // Descending into these two entries would never end.
            if (name == u"." || name == u"..") continue;
            if (!entry.isDirectory) {
                files.push_back(folder + name);
                continue;
            }
            std::vector<Text> inner = FilesUnder(folder + name + platform::kPathSeparator);
            files.insert(files.end(), inner.begin(), inner.end());
        } while (platform::FindNext(search, &entry));
        platform::FindClose(search);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string FixtureName(const Text& path) {
    Text dir = FixturesDir();
    return Utf8(path.compare(0, dir.size(), dir) == 0 ? path.substr(dir.size()) : path);
}

std::vector<Mp3Expectation> Mp3Expectations() {
    std::vector<Mp3Expectation> rows;
    std::istringstream table(ReadFileBytes(FixturesDir() + u"mp3" + platform::kPathSeparator + u"expected.tsv"));
    std::string line;
    std::getline(table, line);  // the column names
    while (std::getline(table, line)) {
        std::istringstream row(line);
        Mp3Expectation expectation;
        std::getline(row, expectation.file, '\t');
        std::getline(row, expectation.title, '\t');
        std::getline(row, expectation.artist, '\t');
        rows.push_back(expectation);
    }
    return rows;
}
