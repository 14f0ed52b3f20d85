// The console program's system services on Windows, and its entry.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "cli/command_line_win32.h"
#include "cli/console_system.h"
#include "cli/options.h"
#include "cli/exit_codes.h"
#include "cli/usage.h"
#include "platform/platform.h"
#include "platform/wide_text_win32.h"
#include "text/utf16.h"
#include "text/utf8.h"

namespace console {

namespace {

// Report lines to a pipe or a file are gathered up to this many bytes before they are written.
constexpr size_t kPipeBuffer = 8192;
// WriteConsoleW is given at most this many units a call: older consoles refuse long writes.
constexpr size_t kConsoleChunk = 8192;

volatile std::sig_atomic_t* Stop = nullptr;
volatile LONG Interrupts = 0;

// A standard stream as the program found it: a console, something else (a pipe, a file, NUL),
// or nothing at all.
struct Output {
    HANDLE handle = nullptr;
    bool console = false;
    bool gone = false;
    std::string pending;  // bytes for a pipe or a file not yet written
};
Output Outputs[2];

Output& OutputOf(Stream stream) { return Outputs[stream == Stream::Out ? 0 : 1]; }

void FindOutput(Output& output, DWORD which) {
    output.handle = GetStdHandle(which);
    DWORD mode;
    output.console = output.handle && output.handle != INVALID_HANDLE_VALUE && GetConsoleMode(output.handle, &mode);
    output.gone = !output.handle || output.handle == INVALID_HANDLE_VALUE;
}

std::string ToUtf8(const Char* text, uint32_t count, InvalidUtf8 rule) {
    std::string out(size_t(count) * 3, '\0');
    out.resize(Utf16ToUtf8(text, count, reinterpret_cast<uint8_t*>(&out[0]), uint32_t(out.size()), rule));
    return out;
}

std::u16string ToUtf16(const std::string& text, InvalidUtf8 rule) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    std::u16string out(text.size(), u'\0');  // never more units than bytes
    out.resize(Utf8ToUtf16(bytes, uint32_t(text.size()), &out[0], uint32_t(out.size()), rule));
    return out;
}

// A reader that went away: the pipe is closed (or being closed) at its other end.
bool ReaderGone(DWORD error) { return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE; }

void WriteBytes(Output& output, const char* bytes, size_t count) {
    while (count > 0 && !output.gone) {
        DWORD written = 0;
        DWORD chunk = count > 0x10000000 ? 0x10000000 : DWORD(count);
        if (!WriteFile(output.handle, bytes, chunk, &written, nullptr)) {
            // The reader is gone, or the file refuses more (a full disk): this text is lost.
            output.gone = ReaderGone(GetLastError());
            return;
        }
        bytes += written;
        count -= written;
    }
}

void FlushPending(Output& output) {
    WriteBytes(output, output.pending.data(), output.pending.size());
    output.pending.clear();
}

// Erases from the cursor to the end of its line, as ESC [ K does on a terminal; the console
// does it itself whatever its mode, on every Windows version.
void EraseToLineEnd(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info) || info.dwCursorPosition.X >= info.dwSize.X) return;
    DWORD written;
    FillConsoleOutputCharacterW(console, L' ', DWORD(info.dwSize.X - info.dwCursorPosition.X), info.dwCursorPosition,
                                &written);
}

void WriteUnits(Output& output, const Char* units, size_t count) {
    while (count > 0) {
        size_t chunk = count > kConsoleChunk ? kConsoleChunk : count;
        if (chunk < count && IsHighSurrogate(units[chunk - 1])) --chunk;  // a pair stays whole
        DWORD written = 0;
        if (!WriteConsoleW(output.handle, units, DWORD(chunk), &written, nullptr) || written == 0) return;
        units += written;
        count -= written;
    }
}

// To a console the text goes as UTF-16, so that every name shows as it is whatever the
// console's code page; the one control sequence the program writes is carried out here.
void WriteToConsole(Output& output, const std::string& text) {
    static const char kEraseLine[] = "\033[K";
    size_t at = 0;
    while (at < text.size()) {
        size_t erase = text.find(kEraseLine, at);
        std::u16string units = ToUtf16(text.substr(at, erase == std::string::npos ? std::string::npos : erase - at),
                                       InvalidUtf8::Replace);
        WriteUnits(output, units.data(), units.size());
        if (erase == std::string::npos) break;
        EraseToLineEnd(output.handle);
        at = erase + sizeof kEraseLine - 1;
    }
}

// The first Ctrl-C (or Ctrl-Break) asks the run to stop after the file in hand; a second one
// ends the program at once. A close of the console (or the end of the session) ends the
// process when this returns, so it waits here for the run to stop and end the process itself;
// the system ends it anyway after a few seconds.
BOOL WINAPI OnControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (InterlockedIncrement(&Interrupts) > 1) TerminateProcess(GetCurrentProcess(), kExitInterrupted);
            if (Stop) *Stop = 1;
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            InterlockedIncrement(&Interrupts);
            if (Stop) *Stop = 1;
            Sleep(INFINITE);
            return TRUE;
        default: return FALSE;
    }
}

std::string CannotUse(const std::string& what, DWORD error) { return "cannot use " + what + ": " + SystemText(error); }

// A full path in the form that is not held to MAX_PATH, so that a path too long for the
// program is told as such rather than as one the system cannot find.
std::u16string LongForm(const std::u16string& path) {
    if (path.size() < MAX_PATH || path.compare(0, 4, u"\\\\?\\") == 0) return path;
    if (path.compare(0, 2, u"\\\\") == 0) return u"\\\\?\\UNC" + path.substr(1);
    return u"\\\\?\\" + path;
}

}  // namespace

bool ResolveFolder(const std::string& argument, Char* folderPath, bool* namedFile, std::string* why) {
    std::u16string name = ToUtf16(argument, InvalidUtf8::EscapeBytes);
    DWORD needed = GetFullPathNameW(W(name.c_str()), 0, nullptr, nullptr);
    std::u16string path(needed, u'\0');
    DWORD length = needed ? GetFullPathNameW(W(name.c_str()), needed, W(&path[0]), nullptr) : 0;
    if (length == 0 || length >= needed) {
        *why = CannotUse(argument, GetLastError());
        return false;
    }
    path.resize(length);
    DWORD attributes = GetFileAttributesW(W(LongForm(path).c_str()));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        *why = CannotUse(argument, GetLastError());
        return false;
    }
    *namedFile = !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (*namedFile) path.erase(path.rfind(u'\\') + 1);
    if (path.back() != u'\\') path += u'\\';
    const std::string shown = ToUtf8(path.c_str(), uint32_t(path.size()), InvalidUtf8::EscapeBytes);
    if (path.size() >= platform::kPathCapacity) {
        *why = "the path of " + shown + " is longer than 259 characters";
        return false;
    }
    // A folder the program may not list is said now, not found empty.
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(W((path + u"*").c_str()), &entry);
    if (search == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) {
        *why = CannotUse(shown, GetLastError());
        return false;
    }
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    TextCopy(folderPath, platform::kPathCapacity, path.c_str());
    return true;
}

bool MakeCurrentDirectoryUsable(std::string* why) {
    Char current[platform::kPathCapacity];
    if (platform::GetCurrentDir(current, platform::kPathCapacity) != 0) return true;
    // The root of the current drive, else the root of the system's drive.
    if (SetCurrentDirectoryW(L"\\")) return true;
    WCHAR system[MAX_PATH];
    UINT length = GetSystemWindowsDirectoryW(system, MAX_PATH);
    if (length >= 3 && length < MAX_PATH) {
        system[3] = 0;
        if (SetCurrentDirectoryW(system)) return true;
    }
    *why = "cannot read the current directory: " + SystemText(GetLastError());
    return false;
}

bool IsTerminal(Stream stream) { return OutputOf(stream).console; }

uint32_t TerminalColumns(Stream stream) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    const Output& output = OutputOf(stream);
    if (!output.console || !GetConsoleScreenBufferInfo(output.handle, &info) || info.dwSize.X <= 0) return 0;
    return uint32_t(info.dwSize.X);
}

bool TerminalMayHaveResized() { return true; }

void WatchTerminalWidth() {}

bool Write(Stream stream, const std::string& text) {
    Output& output = OutputOf(stream);
    if (output.gone) return false;
    if (output.console) {
        WriteToConsole(output, text);
    } else if (stream == Stream::Out) {
        output.pending += text;
        if (output.pending.size() >= kPipeBuffer) FlushPending(output);
    } else {
        WriteBytes(output, text.data(), text.size());
    }
    return !output.gone;
}

void Flush(Stream stream) {
    Output& output = OutputOf(stream);
    if (!output.gone && !output.pending.empty()) FlushPending(output);
}

void CatchInterrupts(volatile std::sig_atomic_t* stop) {
    Stop = stop;
    SetConsoleCtrlHandler(OnControl, TRUE);
}

std::string FolderWordHint(const std::string& argument, bool afterOptionsEnd) {
    // A quote, which no name holds: the backslash before a closing quote kept it in the word.
    const size_t quote = argument.find('"');
    if (quote != std::string::npos) {
        std::string folder = argument.substr(0, quote);
        while (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
        const std::string written = folder.size() == 2 && folder[1] == ':' ? folder + "\\" : "\"" + folder + "\"";
        return "a backslash just before a quote keeps the quote in the word, which no folder's name holds: write " +
               written + " for that folder";
    }
    // An option in the slashes of the system's own commands.
    if (!afterOptionsEnd && argument.size() >= 2 && argument[0] == '/' &&
        argument.find_first_of("/\\:.", 1) == std::string::npos) {
        const std::string option = OptionNamed(argument.substr(1));
        if (!option.empty()) return std::string(kProgramName) + " takes its options with a minus sign: " + option + ", not " + argument;
    }
    return "";
}

std::vector<std::string> NameRefusalTexts() {
    return {SystemText(ERROR_INVALID_NAME), SystemText(ERROR_NO_UNICODE_TRANSLATION)};
}

// Quoted by the rules CommandLineToArgvW reads: backslashes before a quote are doubled, and so
// are those at the end, which the closing quote follows.
std::string CommandLineWord(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    return quoted.append(backslashes * 2, '\\') + "\"";
}

}  // namespace console

int main() {
    // A drive without its medium (a stick pulled out) fails like any other folder, with no
    // system dialog waiting for a click.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    console::FindOutput(console::Outputs[0], STD_OUTPUT_HANDLE);
    console::FindOutput(console::Outputs[1], STD_ERROR_HANDLE);

    // The command line as the system keeps it, in UTF-16, split by CommandLineToArgvW's rules,
    // and split again where a word holds a quote (command_line_win32.h).
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) {
        console::Write(console::Stream::Err, std::string(kProgramName) + ": cannot read the command line: " +
                                                 console::SystemText(GetLastError()) + "\n");
        return console::kExitUsage;
    }
    std::vector<std::u16string> words;
    for (int i = 0; i < count; ++i) words.push_back(reinterpret_cast<const Char*>(wide[i]));
    LocalFree(wide);
    if (QuoteInWords(words)) words = SplitWithFolderBackslashes(reinterpret_cast<const Char*>(GetCommandLineW()));
    std::vector<std::string> arguments;
    bool onlyFolders = false;
    for (const std::u16string& word : words) {
        // /?, /h and /help ask for the help, as of the system's own commands; after "--" they
        // are FOLDERs, as every word is.
        onlyFolders = onlyFolders || word == u"--";
        arguments.push_back(!arguments.empty() && !onlyFolders && AsksForHelp(word)
                                ? "--help"
                                : console::ToUtf8(word.c_str(), uint32_t(word.size()), InvalidUtf8::EscapeBytes));
    }
    const int argc = int(arguments.size());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    argv.push_back(nullptr);

    int status = console::ConsoleMain(argc, argv.data());
    console::Flush(console::Stream::Out);
    return status;
}
