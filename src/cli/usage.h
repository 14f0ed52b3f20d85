// What the console program calls itself and the help it prints, in the words of its system:
// usage_linux.cpp for korvane, usage_windows.cpp for korvane-cli.exe; the build picks one.
#pragma once

extern const char* const kProgramName;
extern const char* const kUsageText;
