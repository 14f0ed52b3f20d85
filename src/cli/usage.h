// What the console program calls itself, the help and the version it prints, in the words of
// its system: usage_linux.cpp for korvane, usage_windows.cpp for korvane-cli.exe; the build
// picks one.
#pragma once

extern const char* const kProgramName;
extern const char* const kUsageText;
// The version on its first line (the one line scripts read), then the licence, where the
// manual is and the home page.
extern const char* const kVersionText;
