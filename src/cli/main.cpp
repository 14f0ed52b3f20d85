// korvane: the console front end to the same run the window starts.
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "cli/console_host.h"
#include "cli/options.h"
#include "engine/batch_run.h"
#include "korvane_version.h"
#include "platform/posix_names.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;

int Refuse(const std::string& why) {
    std::fprintf(stderr, "korvane: %s\n", why.c_str());
    return kExitUsage;
}

// The system's text for an error code, without its line end.
std::string SystemText(uint32_t code) {
    Char text[platform::kPathCapacity];
    uint32_t length = platform::ErrorText(code, text, platform::kPathCapacity);
    while (length > 0 && (text[length - 1] == u'\r' || text[length - 1] == u'\n')) text[--length] = 0;
    return length ? platform::ToUtf8(text) : "error code " + std::to_string(code);
}

// Says on standard error what the run could not do; the exit status that follows from it.
int ExitStatusOf(const RunResult& result, const std::string& folder) {
    if (result.end == RunEnd::NoCurrentDir) return Refuse("cannot read the current directory: " + SystemText(result.error));
    if (result.end == RunEnd::FolderNotEntered) return Refuse("cannot enter " + folder + ": " + SystemText(result.error));
    int status = result.counts.errorCount ? kExitSomeFailed : kExitDone;
    if (result.playlist == PlaylistOutcome::NotCreated || result.playlist == PlaylistOutcome::NotSaved) {
        std::fprintf(stderr, "korvane: the playlist was not saved: %s\n", SystemText(result.playlistError).c_str());
        status = kExitSomeFailed;
    }
    return status;
}

// The folder a FOLDER argument means: the folder itself, or the folder of a file, as an
// absolute path that ends with a slash and fits FolderPath.
bool ResolveFolder(const std::string& argument, std::string* folder, std::string* why) {
    char resolved[PATH_MAX];
    if (!realpath(argument.c_str(), resolved)) {
        *why = "cannot use " + argument + ": " + strerror(errno);
        return false;
    }
    struct stat st;
    std::string path = resolved;
    if (stat(resolved, &st) != 0) {
        *why = "cannot use " + argument + ": " + strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) path = path.substr(0, path.rfind('/'));
    if (path.empty() || path.back() != '/') path += '/';
    if (access(path.c_str(), R_OK | X_OK) != 0) {
        *why = "cannot use " + path + ": " + strerror(errno);
        return false;
    }
    *folder = path;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CliOptions options;
    std::string error;
    if (!ParseCommandLine(argc, argv, &options, &error)) {
        std::fprintf(stderr, "korvane: %s\nTry 'korvane --help'.\n", error.c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(kUsageText, stdout);
        return kExitDone;
    }
    if (options.version) {
        std::puts("korvane " KORVANE_VERSION_TEXT);
        return kExitDone;
    }

    std::string folder;
    if (!ResolveFolder(options.folder, &folder, &error)) return Refuse(error);
    Char folderPath[platform::kPathCapacity];
    if (!platform::FromUtf8(folder.c_str(), folderPath, platform::kPathCapacity)) {
        return Refuse("the path of " + folder + " is longer than 259 characters");
    }

    ConsoleHost console{&options, !options.quiet && isatty(STDERR_FILENO) != 0, false};
    RunHost host = MakeConsoleHost(&console);
    // The run saves and restores the current directory; one that cannot be read (deleted, or
    // longer than a path the program holds) is no reason not to run.
    Char current[platform::kPathCapacity];
    if (platform::GetCurrentDir(current, platform::kPathCapacity) == 0 && chdir("/") != 0) {
        return Refuse(std::string("cannot read the current directory: ") + strerror(errno));
    }
    RunSettings settings;
    settings.skipDotNames = true;
    return ExitStatusOf(BatchRun(host, folderPath, settings), folder);
}
