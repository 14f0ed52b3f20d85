// The console program's system services on POSIX, and its entry.
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "cli/console_system.h"
#include "cli/report_text.h"
#include "platform/platform.h"
#include "platform/posix_names.h"

namespace console {

namespace {

volatile std::sig_atomic_t* Stop = nullptr;
bool Gone[2] = {false, false};
volatile std::sig_atomic_t Resized = 1;  // the width is read at the first question

void OnResize(int) { Resized = 1; }

// The first Ctrl-C asks the run to stop after the file in hand; a second one ends it at once.
void OnInterrupt(int signal) {
    if (Stop) *Stop = 1;
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigaction(signal, &plain, nullptr);
}

FILE* FileOf(Stream stream) { return stream == Stream::Out ? stdout : stderr; }

}  // namespace

bool ResolveFolder(const std::string& argument, Char* folderPath, bool* namedFile, std::string* why) {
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
    *namedFile = !S_ISDIR(st.st_mode);
    if (*namedFile) path = path.substr(0, path.rfind('/'));
    if (path.empty() || path.back() != '/') path += '/';
    if (access(path.c_str(), R_OK | X_OK) != 0) {
        *why = "cannot use " + path + ": " + strerror(errno);
        return false;
    }
    if (!platform::FromUtf8(path.c_str(), folderPath, platform::kPathCapacity)) {
        *why = "the path of " + path + " is longer than 259 characters";
        return false;
    }
    return true;
}

bool MakeCurrentDirectoryUsable(std::string* why) {
    Char current[platform::kPathCapacity];
    if (platform::GetCurrentDir(current, platform::kPathCapacity) != 0) return true;
    if (chdir("/") == 0) return true;
    *why = std::string("cannot read the current directory: ") + strerror(errno);
    return false;
}

bool IsTerminal(Stream stream) { return isatty(fileno(FileOf(stream))) != 0; }

uint32_t TerminalColumns(Stream stream) {
    struct winsize size {};
    if (ioctl(fileno(FileOf(stream)), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    const char* columns = std::getenv("COLUMNS");
    char* end = nullptr;
    const unsigned long number = columns ? std::strtoul(columns, &end, 10) : 0;
    return end && end != columns && *end == 0 && number < 100000 ? uint32_t(number) : 0;
}

bool TerminalMayHaveResized() {
    if (!Resized) return false;
    Resized = 0;
    return true;
}

void WatchTerminalWidth() {
    // SA_RESTART: a write to the terminal that the signal meets goes on.
    struct sigaction resize {};
    resize.sa_handler = OnResize;
    resize.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &resize, nullptr);
}

bool Write(Stream stream, const std::string& text) {
    bool& gone = Gone[stream == Stream::Out ? 0 : 1];
    if (gone) return false;
    if (std::fwrite(text.data(), 1, text.size(), FileOf(stream)) != text.size() && errno == EPIPE) gone = true;
    return !gone;
}

void Flush(Stream stream) {
    bool& gone = Gone[stream == Stream::Out ? 0 : 1];
    if (!gone && std::fflush(FileOf(stream)) != 0 && errno == EPIPE) gone = true;
}

void CatchInterrupts(volatile std::sig_atomic_t* stop) {
    Stop = stop;
    struct sigaction once {};
    once.sa_handler = OnInterrupt;
    sigaction(SIGINT, &once, nullptr);
    sigaction(SIGTERM, &once, nullptr);
}

std::string FolderWordHint(const std::string&, bool) { return ""; }

std::vector<std::string> NameRefusalTexts() { return {SystemText(EINVAL), SystemText(EILSEQ), SystemText(ENAMETOOLONG)}; }

std::string CommandLineWord(const std::string& word) {
    static const char kPlain[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@%+=:,./-";
    if (!word.empty() && word.find_first_not_of(kPlain) == std::string::npos) return word;
    if (PrintsAsItIs(word)) {
        std::string quoted = "'";
        for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    // Bytes that are no UTF-8 and control characters cannot stand in the line as they are: the
    // shell's $'...' (bash, zsh, ksh) takes them as \xHH, and gives back the very bytes.
    std::string quoted = "$'";
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(word.data());
    for (size_t at = 0; at < word.size();) {
        const uint8_t byte = bytes[at];
        // A whole character that prints as it is goes as it is.
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (length > 1 && at + length <= word.size() && PrintsAsItIs(word.substr(at, length))) {
            quoted.append(word, at, length);
            at += length;
            continue;
        }
        if (byte == '\'' || byte == '\\') {
            quoted += '\\';
            quoted += char(byte);
        } else if (byte >= 0x20 && byte < 0x7F) {
            quoted += char(byte);
        } else {
            char escape[8];
            snprintf(escape, sizeof escape, "\\x%02X", unsigned(byte));
            quoted += escape;
        }
        ++at;
    }
    return quoted + "'";
}

}  // namespace console

int main(int argc, char** argv) {
    // A reader that goes away (korvane DIR | head) must not end the run halfway.
    signal(SIGPIPE, SIG_IGN);
    return console::ConsoleMain(argc, argv);
}
