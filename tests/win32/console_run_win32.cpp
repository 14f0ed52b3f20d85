// korvane-cli.exe run from the tests as a user runs it from a console: its command line quoted
// by the rules CommandLineToArgvW reads, its standard output and error read through pipes.
#include "win32/console_run_win32.h"

#include <windows.h>

#include <thread>

#include "test_support.h"

namespace {

LPCWSTR W(const Text& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

// A word as CommandLineToArgvW gives it back: in quotes when it is empty or holds a blank or a
// quote; a quote inside is escaped with a backslash, and the backslashes just before a quote
// (or before the closing quote) are doubled, while other backslashes stand for themselves.
Text QuotedWord(const Text& word) {
    if (!word.empty() && word.find_first_of(u" \t\n\v\"") == Text::npos) return word;
    Text quoted = u"\"";
    size_t backslashes = 0;
    for (Char unit : word) {
        if (unit == u'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(unit == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        backslashes = 0;
        quoted += unit;
    }
    quoted.append(2 * backslashes, u'\\');
    return quoted + u"\"";
}

// The build names the program by its path on the building system; under Wine that is a Unix
// path, which Wine turns into a path on one of its drives.
Text ProgramPath() {
    const std::string built = KORVANE_CLI;
    using DosName = WCHAR*(CDECL*)(const char*);
    FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name");
    if (!found || built.empty() || built[0] != '/') return Utf16(built);
    WCHAR* dos = reinterpret_cast<DosName>(reinterpret_cast<void (*)()>(found))(built.c_str());
    if (!dos) return Utf16(built);
    Text path = reinterpret_cast<const Char*>(dos);
    HeapFree(GetProcessHeap(), 0, dos);
    return path;
}

std::string ReadAll(HANDLE pipe) {
    std::string bytes;
    char chunk[4096];
    DWORD got;
    while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    return bytes;
}

// A pipe whose writing end the child inherits and whose reading end stays here.
bool MakePipe(HANDLE* read, HANDLE* write) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(read, write, &inherit, 0)) return false;
    SetHandleInformation(*read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// Runs program with the command line given (which names the program first).
ConsoleResult RunLine(const Text& program, Text line, bool readerGone) {
    ConsoleResult result{-1, "", ""};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!MakePipe(&outRead, &outWrite)) return result;
    if (!MakePipe(&errRead, &errWrite)) {
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return result;
    }
    if (readerGone) {
        CloseHandle(outRead);
        outRead = nullptr;
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    // A console of its own without a window: the tests run without a display.
    bool started = CreateProcessW(W(program), reinterpret_cast<LPWSTR>(&line[0]), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process) != 0;
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (started) {
        std::thread errors([&] { result.err = ReadAll(errRead); });
        if (outRead) result.out = ReadAll(outRead);
        errors.join();
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code;
        if (GetExitCodeProcess(process.hProcess, &code)) result.exitCode = int(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (outRead) CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}

ConsoleResult Run(const std::vector<std::string>& arguments, bool readerGone) {
    const Text program = ProgramPath();
    Text line = QuotedWord(program);
    for (const std::string& argument : arguments) line += u" " + QuotedWord(Utf16(argument));
    return RunLine(program, line, readerGone);
}

}  // namespace

ConsoleResult RunConsole(const std::vector<std::string>& arguments) { return Run(arguments, false); }

ConsoleResult RunConsoleWithoutReader(const std::vector<std::string>& arguments) { return Run(arguments, true); }

ConsoleResult RunThroughCmd(const std::string& arguments) {
    TempFolder scratch;
    const Text batch = scratch / u"run.bat";
    WriteFileBytes(batch, "@\"" + Utf8(ProgramPath()) + "\" " + arguments + "\r\n@exit /b %errorlevel%\r\n");
    WCHAR system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    const Text cmd = Text(reinterpret_cast<const Char*>(system), length) + u"\\cmd.exe";
    return RunLine(cmd, u"cmd.exe /c \"" + batch + u"\"", false);
}

std::u16string CommandLineWord(const std::u16string& word) { return QuotedWord(word); }
