#include "native/console_run.h"

#include <sys/wait.h>

#include <cstdio>

#include "platform/posix_names.h"

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string QuotedPath(const Text& path) { return ShellQuote(platform::ToUtf8(path.c_str())); }

ConsoleResult RunConsole(const std::string& arguments, const std::string& before) {
    TempFolder scratch;
    std::string errFile = platform::ToUtf8((scratch / u"stderr").c_str());
    std::string command = (before.empty() ? "" : before + "; ") + std::string(KORVANE_CLI) + " " + arguments +
                          " 2>" + ShellQuote(errFile);
    ConsoleResult result{-1, "", ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadFileBytes(scratch / u"stderr");
    return result;
}

ConsoleResult RunConsole(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + ShellQuote(argument);
    return RunConsole(line);
}
