// The console program on a terminal: its progress bar appears only for work that takes long
// enough to need it, never with --quiet or on a terminal that cannot take a line back
// (TERM=dumb), it fits the terminal's width and follows it when that changes, and nothing it
// writes is colour (NO_COLOR asks for none, and there is none). The program runs on a
// pseudo-terminal; a long run is made by not reading from it for a while, so that the program
// waits on a full terminal long past the bar's delay.
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
// or "NAME" to unset it) over the test's own; reads nothing for `pause` microseconds. columns:
// the terminal's width (0: the width is not known); resizedTo: the width it takes once the
// program has drawn a bar (0: it keeps its width).
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          useconds_t pause, unsigned short columns = 0, unsigned short resizedTo = 0) {
    TerminalRun run;
    int terminal = -1;
    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = columns;
    pid_t child = forkpty(&terminal, nullptr, nullptr, columns ? &size : nullptr);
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
        // A percentage is the bar's: no name and no report line holds one. The program is told
        // of the new width with SIGWINCH.
        if (n > 0 && resizedTo && std::memchr(chunk, '%', size_t(n))) {
            size.ws_col = resizedTo;
            ioctl(terminal, TIOCSWINSZ, &size);
            resizedTo = 0;
        }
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

// The widths of the bars drawn, in the order drawn: each is "\r" and the bar, or the bar
// alone, up to the next "\r" or line end.
std::vector<size_t> BarWidths(const std::string& screen) {
    static const std::regex kAnyBar("\\r(\\x1b\\[K)?((\\[[#.]*\\] +)?[ 0-9]{2}[0-9]%)");
    std::vector<size_t> widths;
    for (std::sregex_iterator bar(screen.begin(), screen.end(), kAnyBar), end; bar != end; ++bar)
        widths.push_back(size_t((*bar)[2].length()));
    return widths;
}

// On a terminal of a known width the bar never reaches its last column, so that no redraw
// moves to a line of its own: 47 columns at most, fewer units on a narrower one, the percentage
// alone where no bar of ten units fits, and nothing where not even that does.
TEST(ConsoleTerminal, TheBarFitsTheTerminalsWidth) {
    TempFolder folder;
    FillWithLongNames(folder, 2000);
    const std::string path = platform::ToUtf8(folder.path.c_str());
    struct Case {
        unsigned short columns;
        size_t width;  // of every bar drawn; 0: none is drawn
    };
    for (const Case& c : {Case{120, 47}, Case{48, 47}, Case{40, 39}, Case{20, 19}, Case{17, 4}, Case{5, 4}, Case{4, 0}}) {
        TerminalRun run = RunOnTerminal({"-n", path}, {"TERM=xterm"}, kLongPause, c.columns);
        EXPECT_EQ(run.exitCode, 0) << c.columns;
        const std::vector<size_t> widths = BarWidths(run.screen);
        if (c.width == 0) {
            EXPECT_TRUE(widths.empty()) << c.columns << " columns: " << widths.size() << " bars";
            continue;
        }
        ASSERT_FALSE(widths.empty()) << c.columns << " columns: " << run.screen.substr(0, 2000);
        for (size_t width : widths) ASSERT_EQ(width, c.width) << c.columns << " columns";
    }
}

// A terminal that changes its width while the bar is up gets the bar of the new width from the
// next draw on, and never the old one again.
TEST(ConsoleTerminal, TheBarFollowsTheTerminalsNewWidth) {
    TempFolder folder;
    FillWithLongNames(folder, 2000);
    const std::string path = platform::ToUtf8(folder.path.c_str());
    for (unsigned short narrower : {30, 12}) {
        TerminalRun run = RunOnTerminal({"-n", path}, {"TERM=xterm"}, kLongPause, 40, narrower);
        EXPECT_EQ(run.exitCode, 0);
        const std::vector<size_t> widths = BarWidths(run.screen);
        ASSERT_FALSE(widths.empty()) << run.screen.substr(0, 2000);
        EXPECT_EQ(widths.front(), 39u);
        EXPECT_EQ(widths.back(), narrower == 30 ? 29u : 4u);
        const auto first = std::find_if(widths.begin(), widths.end(), [](size_t width) { return width != 39; });
        ASSERT_NE(first, widths.end());
        EXPECT_TRUE(std::all_of(first, widths.end(), [&](size_t width) { return width == widths.back(); }));
    }
    // And a wider one, up to the bar's own width.
    TerminalRun wider = RunOnTerminal({"-n", path}, {"TERM=xterm"}, kLongPause, 30, 100);
    const std::vector<size_t> widths = BarWidths(wider.screen);
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(widths.front(), 29u);
    EXPECT_EQ(widths.back(), 47u);
}

}  // namespace
