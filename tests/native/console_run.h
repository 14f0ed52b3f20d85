// The console program as a user runs it, from the tests: its output, its messages and its exit
// status.
#pragma once

#include <string>

#include "console_program.h"
#include "test_support.h"

// A text quoted for the shell.
std::string ShellQuote(const std::string& text);
// The folder's path quoted for the shell.
std::string QuotedPath(const Text& path);

// Runs `korvane ARGUMENTS` through the shell; `before` is shell code run first in the same
// shell (to set a limit, ignore a signal or change the directory).
ConsoleResult RunConsole(const std::string& arguments, const std::string& before = "");
