// The console program on a terminal: its progress bar appears only for work that takes long
// enough to need it, never with --quiet or on a terminal that cannot take a line back
// (TERM=dumb), and nothing it writes is colour (NO_COLOR asks for none, and there is none).
// The program runs on a pseudo-terminal; a long run is made by not reading from it for a
// while, so that the program waits on a full terminal long past the bar's delay.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>
#include <string>
#include <vector>

#include "platform/posix_names.h"
#include "test_support.h"

namespace {

struct TerminalRun {
    int exitCode = -1;
    std::string screen;  // everything the program wrote to the terminal, both streams
};

// Runs the program with its standard streams on a new terminal and `environment` ("NAME=value",
// or "NAME" to unset it) over the test's own; reads nothing for `pause` microseconds.
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          useconds_t pause) {
    TerminalRun run;
    int terminal = -1;
    pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) return run;
    if (child == 0) {
        for (const std::string& setting : environment) {
            size_t equals = setting.find('=');
            if (equals == std::string::npos) unsetenv(setting.c_str());
            else setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
        }
        std::vector<char*> argv{const_cast<char*>(KORVANE_CLI)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(KORVANE_CLI, argv.data());
        _exit(127);
    }
    usleep(pause);
    char chunk[4096];
    for (;;) {
        ssize_t n = read(terminal, chunk, sizeof chunk);
        if (n > 0) run.screen.append(chunk, size_t(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;  // EIO once the program has closed its side
    }
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::regex kBar("\\r\\[[#.]{40}\\] +[0-9]+%");

bool ShowsBar(const std::string& screen) { return std::regex_search(screen, kBar); }

// A preview of this folder writes far more than a terminal holds unread: two lines of about
// 400 bytes per file.
void FillWithLongNames(const TempFolder& folder, int count) {
    for (int i = 0; i < count; ++i) WriteFileBytes(folder / (Text(190, u'n') + Utf16(std::to_string(i)) + u".mp3"), "x");
}

constexpr useconds_t kLongPause = 1000000;  // twice the bar's delay

TEST(ConsoleTerminal, AShortRunDrawsNoBarAndWritesNoEscape) {
    TempFolder folder;
    for (int i = 0; i < 100; ++i) WriteFileBytes(folder / (u"song " + Utf16(std::to_string(i)) + u".mp3"), "x");
    TerminalRun run = RunOnTerminal({"-n", platform::ToUtf8(folder.path.c_str())}, {"TERM=xterm"}, 0);
    EXPECT_EQ(run.exitCode, 0) << run.screen;
    EXPECT_NE(run.screen.find("Would process: 100 files, errors: 0"), std::string::npos) << run.screen;
    EXPECT_FALSE(ShowsBar(run.screen));
    EXPECT_EQ(run.screen.find('\x1b'), std::string::npos);
}

TEST(ConsoleTerminal, ALongRunDrawsTheBarAndTakesItAwayForEachLineAndAtTheEnd) {
    TempFolder folder;
    FillWithLongNames(folder, 2000);
    TerminalRun run = RunOnTerminal({"-n", platform::ToUtf8(folder.path.c_str())}, {"TERM=xterm", "NO_COLOR"}, kLongPause);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(ShowsBar(run.screen)) << run.screen.substr(0, 2000);
    // Every bar drawn is erased before the next line of the report, and the last one before
    // the program ends.
    std::smatch bar;
    std::string rest = run.screen;
    while (std::regex_search(rest, bar, kBar)) {
        rest = bar.suffix();
        ASSERT_EQ(rest.rfind("\r\x1b[K", 0), 0u) << "the bar stays before: " << rest.substr(0, 200);
    }
    EXPECT_NE(run.screen.find("Would process: 2000 files, errors: 0"), std::string::npos);
}

TEST(ConsoleTerminal, NoBarOnADumbTerminalOrWithQuietAndNoColourEver) {
    TempFolder folder;
    FillWithLongNames(folder, 2000);
    const std::string path = platform::ToUtf8(folder.path.c_str());
    struct Case {
        std::vector<std::string> arguments, environment;
        bool bar;
    };
    const Case cases[] = {
        {{"-n", path}, {"TERM=dumb"}, false},
        {{"-n", "-q", path}, {"TERM=xterm"}, false},
        {{"-n", path}, {"TERM=xterm", "NO_COLOR=1"}, true},
    };
    for (const Case& c : cases) {
        const std::string shown = c.environment.back() + (c.arguments.size() > 2 ? " -q" : "");
        TerminalRun run = RunOnTerminal(c.arguments, c.environment, kLongPause);
        EXPECT_EQ(run.exitCode, 0) << shown;
        EXPECT_EQ(ShowsBar(run.screen), c.bar) << shown;
        if (!c.bar) {
            EXPECT_EQ(run.screen.find('\x1b'), std::string::npos) << shown;
        }
        EXPECT_FALSE(std::regex_search(run.screen, std::regex("\x1b\\[[0-9;]*m"))) << shown << ": a colour was written";
    }
}

}  // namespace
