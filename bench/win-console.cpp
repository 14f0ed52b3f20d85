// A console runner of the engine for Windows, for the benchmark: the same run as korvane.exe's
// run from its command line (rename mode, the minus separator; --tags and --artist as in the
// native console program), with the report written to standard output instead of the window's
// report pane. Setting the two against each other under Wine shows what the pane costs.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "engine/batch_run.h"

namespace {

void AppendLog(void*, const Char* text) {
    char bytes[4 * 560];
    int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text), -1, bytes, sizeof bytes,
                                nullptr, nullptr);
    if (n > 1) std::fwrite(bytes, 1, size_t(n - 1), stdout);
}

void ClearLog(void*) {}
void SetProgress(void*, int) {}
void EndRun(void*) { std::fflush(stdout); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const wchar_t* folder = nullptr;
    RunSettings settings;  // rename mode, the minus separator
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--tags") == 0) settings.options.tags = true;
        else if (std::wcscmp(argv[i], L"--artist") == 0) settings.options.artist = true;
        else folder = argv[i];
    }
    settings.options.artist = settings.options.artist && settings.options.tags;
    size_t length = folder ? std::wcslen(folder) : 0;
    if (length == 0 || length + 2 > platform::kPathCapacity) {
        std::fputs("usage: win-console [--tags] [--artist] FOLDER\n", stderr);
        return 2;
    }
    Char folderPath[platform::kPathCapacity];
    for (size_t i = 0; i < length; ++i) folderPath[i] = Char(folder[i]);
    if (folder[length - 1] != L'\\') folderPath[length++] = u'\\';
    folderPath[length] = 0;
    RunHost host{nullptr, AppendLog, ClearLog, SetProgress, EndRun};
    BatchRun(host, folderPath, settings);
    return 0;
}
