// The committed fixture files under tests/fixtures, found the same way in both builds.
#pragma once

#include <string>
#include <vector>

#include "test_support.h"

// The fixtures folder, ending with the platform's separator. The Windows build runs under
// Wine, whose drive Z: is the Unix root.
Text FixturesDir();
// Every file under folder and its subfolders, full paths, sorted.
std::vector<Text> FilesUnder(const Text& folder);
// The path without the fixtures folder in front, for messages.
std::string FixtureName(const Text& path);

// One row of tests/fixtures/mp3/expected.tsv: a real MP3 file and the Title and Artist (UTF-8)
// that its tagger wrote. Empty when the table cannot be read.
struct Mp3Expectation {
    std::string file;
    std::string title;
    std::string artist;
};
std::vector<Mp3Expectation> Mp3Expectations();
