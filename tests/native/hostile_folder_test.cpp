// Folders that hold more than music files: links that lead out of the folder, FIFOs and
// sockets, and names that are no UTF-8. Nothing outside the folder is touched, nothing waits
// for ever, and every name is processed as the bytes it is.
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/control_ids.h"
#include "engine/random_source.h"
#include "platform/posix_names.h"
#include "test_support.h"

namespace {

std::string Bytes(const Text& path) { return platform::ToUtf8(path.c_str()); }

// The names of a folder as the bytes the system holds, sorted.
std::vector<std::string> RawNames(const Text& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(Bytes(folder).c_str())) {
        while (dirent* d = readdir(dir)) {
            std::string name = d->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void WriteRaw(const Text& folder, const std::string& name, const std::string& bytes) {
    int fd = open((Bytes(folder) + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
}

std::string ReadRaw(const Text& folder, const std::string& name) {
    std::string bytes;
    int fd = open((Bytes(folder) + name).c_str(), O_RDONLY);
    char chunk[256];
    ssize_t n;
    while (fd >= 0 && (n = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, size_t(n));
    if (fd >= 0) close(fd);
    return bytes;
}

struct stat StatOf(const std::string& path) {
    struct stat st{};
    stat(path.c_str(), &st);
    return st;
}

TEST(HostileFolder, TheDateModeNeverChangesTheFileALinkLeadsTo) {
    TempFolder outside, folder;
    WriteFileBytes(outside / u"else.mp3", "x");
    const std::string target = Bytes(outside / u"else.mp3");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), old, 0), 0);
    ASSERT_EQ(symlink(target.c_str(), Bytes(folder / u"song.mp3").c_str()), 0);

    RecordingHost recorder;
    recorder.checked = {{IDC_MODE_DATES, true}};
    RunOver(folder.path, recorder);

    const struct stat after = StatOf(target);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(after.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(after.st_mode & 0777, 0444u) << "the target's write permission was changed";
    ASSERT_EQ(recorder.log.size(), 2u);
    EXPECT_EQ(Utf8(recorder.log[0]),
              "song.mp3 - FAILED (open file)\r\n  ERROR: Is a symbolic link, which is not followed\r\n");
    EXPECT_EQ(Utf8(recorder.log[1]), "Processed: 0 files, errors: 1\r\n");
}

TEST(HostileFolder, ALinkIsRenamedItselfAndItsTargetStays) {
    TempFolder outside, folder;
    WriteFileBytes(outside / u"else.mp3", "x");
    ASSERT_EQ(symlink(Bytes(outside / u"else.mp3").c_str(), Bytes(folder / u"01 song.mp3").c_str()), 0);
    RecordingHost recorder;
    recorder.checked = {{IDC_MODE_CLEAN, true}};
    RunOver(folder.path, recorder);
    EXPECT_EQ(RawNames(folder.path), std::vector<std::string>{"song.mp3"});
    EXPECT_EQ(RawNames(outside.path), std::vector<std::string>{"else.mp3"});
    struct stat st;
    ASSERT_EQ(lstat(Bytes(folder / u"song.mp3").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A FIFO would block an open for ever; a socket cannot be opened at all. Neither hangs a run.
TEST(HostileFolder, FifosAndSocketsNeitherHangNorCountAsFiles) {
    TempFolder folder;
    ASSERT_EQ(mkfifo(Bytes(folder / u"pipe.mp3").c_str(), 0644), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Bytes(folder / u"socket.ogg");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    RecordingHost dates;
    dates.checked = {{IDC_MODE_DATES, true}};
    RunOver(folder.path, dates);
    const std::string log = Utf8(dates.LogText());
    for (const char* name : {"pipe.mp3", "socket.ogg"})
        EXPECT_NE(log.find(std::string(name) + " - FAILED (open file)\r\n  ERROR: Not a regular file"), std::string::npos)
            << log;

    // Reading tags finds none; the names are renamed from themselves.
    RecordingHost tags;
    tags.checked = {{IDC_MODE_RENAME, true}, {IDC_TAG_TITLE, true}, {IDC_SEP_MINUS, true}};
    RunOver(folder.path, tags);
    EXPECT_EQ(Utf8(tags.log.back()), "Processed: 2 files, errors: 0\r\n");
    close(sock);
}

// Names are bytes: one that is no UTF-8 is renamed with its own bytes after the prefix, and
// two names that would read alike as text are still two files.
TEST(HostileFolder, NamesThatAreNoUtf8KeepTheirBytes) {
    TempFolder folder;
    WriteRaw(folder.path, "\xff\xfe song.mp3", "a");
    WriteRaw(folder.path, "\xff.mp3", "b");
    WriteRaw(folder.path, "\xef\xbf\xbd.mp3", "c");  // U+FFFD itself, in valid UTF-8
    WriteRaw(folder.path, "01 \xe0\x80\x80.ogg", "d");
    RecordingHost recorder;
    recorder.checked = {{IDC_MODE_RENAME, true}, {IDC_SEP_MINUS, true}};
    RandomState = StateForNextPrefix(1);
    RunOver(folder.path, recorder);
    EXPECT_EQ(Utf8(recorder.log.back()), "Processed: 4 files, errors: 0\r\n");
    std::vector<std::string> names = RawNames(folder.path);
    ASSERT_EQ(names.size(), 4u);
    std::vector<std::string> bases;
    for (const std::string& name : names) {
        ASSERT_GE(name.size(), 7u);
        EXPECT_EQ(name.substr(4, 3), " - ") << name;
        bases.push_back(name.substr(7));
    }
    std::sort(bases.begin(), bases.end());
    EXPECT_EQ(bases, (std::vector<std::string>{"\xe0\x80\x80.ogg", "\xef\xbf\xbd.mp3", "\xff.mp3", "\xff\xfe song.mp3"}));
    // Each file's content is its own: nothing was processed twice or mixed up.
    std::string contents;
    for (const std::string& name : names) contents += ReadRaw(folder.path, name);
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, "abcd");
}

// Tags are text a file system on POSIX would take whole, control characters too; a tag-built
// name has underscores for them, and is cut so that its UTF-8 bytes fit 255.
TEST(HostileFolder, TagBuiltNamesHoldNoControlCharacterAndFit255Bytes) {
    struct Case {
        std::string title;
        std::string name;  // without the four digits
    };
    std::string cyrillic;
    for (int i = 0; i < 200; ++i) cyrillic += "\xd0\xaf";  // 200 letters, 400 bytes
    std::string cut;
    for (int i = 0; i < 122; ++i) cut += "\xd0\xaf";  // 244 bytes left after prefix and ".mp3"
    const Case cases[] = {
        {"Line\nbreak\ttab\x1b[31mred", " - Line_break_tab_[31mred.mp3"},
        {cyrillic, " - " + cut + ".mp3"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // An ID3v2.3 tag with a UTF-8 (encoding 3) TIT2 frame.
        std::string frame = "TIT2" + std::string{char(0), char(0), char((c.title.size() + 1) >> 8),
                                                 char((c.title.size() + 1) & 0xFF), 0, 0, 3} + c.title;
        uint32_t size = uint32_t(frame.size());
        std::string tag = std::string("ID3\x03\x00\x00", 6) +
                          std::string{char(size >> 21 & 0x7F), char(size >> 14 & 0x7F), char(size >> 7 & 0x7F), char(size & 0x7F)} +
                          frame;
        WriteFileBytes(folder / u"song.mp3", tag + std::string(64, '\0'));
        RecordingHost recorder;
        recorder.checked = {{IDC_MODE_RENAME, true}, {IDC_TAG_TITLE, true}, {IDC_SEP_MINUS, true}};
        RunOver(folder.path, recorder);
        std::vector<std::string> names = RawNames(folder.path);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_LE(names[0].size(), 255u);
        EXPECT_EQ(names[0].substr(4), c.name);
        EXPECT_EQ(Utf8(recorder.log.back()), "Processed: 1 files, errors: 0\r\n");
    }
}

}  // namespace
