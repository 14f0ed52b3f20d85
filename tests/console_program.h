// The console program of the build (korvane, or korvane-cli.exe in the Windows build), run
// from the tests with the arguments given as UTF-8 words, as a user would run it.
#pragma once

#include <string>
#include <vector>

struct ConsoleResult {
    int exitCode;  // -1 when it did not end by exiting
    std::string out;
    std::string err;
};

ConsoleResult RunConsole(const std::vector<std::string>& arguments);
