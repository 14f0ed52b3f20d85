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
