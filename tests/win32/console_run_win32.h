// korvane-cli.exe from the Windows tests, beyond what console_program.h gives both builds.
#pragma once

#include <string>
#include <vector>

#include "console_program.h"

// Runs it with a standard output whose reader has gone before it writes anything.
ConsoleResult RunConsoleWithoutReader(const std::vector<std::string>& arguments);

// Runs it from a batch file through cmd /c, as a user types it in cmd: the batch's one line is
// the program and ARGUMENTS (ASCII, as cmd reads them from the file), written as they stand.
ConsoleResult RunThroughCmd(const std::string& arguments);

// One word of a command line, quoted so that CommandLineToArgvW gives it back unchanged.
std::u16string CommandLineWord(const std::u16string& word);
