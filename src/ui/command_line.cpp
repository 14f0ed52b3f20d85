#include "ui/command_line.h"

namespace {

bool IsBlank(wchar_t unit) { return unit == L' ' || unit == L'\t'; }

// The work area holds every unit written. A unit read stores at most two (a kept closing
// quote and the zero that ends its argument), and the end stores two zeros, so twice the
// command line's length plus two always suffices, whatever its length.
uint32_t WorkAreaUnits(const wchar_t* commandLine) {
    uint32_t length = 0;
    while (commandLine[length]) ++length;
    return 2 * length + 2;
}

struct Splitter {
    wchar_t* out = nullptr;
    uint32_t written = 0;
    uint32_t count = 0;
    bool quoted = false;
    bool begun = false;
    int keepQuotes = 0;

    void Store(wchar_t unit) { out[written++] = unit; }
    void StoreQuote() {
        if (keepQuotes == 1) Store(L'"');
    }
    void EndArgument() {
        Store(0);
        ++count;
        begun = false;
    }

    // The argument state; returns the position after the argument, or null at the end.
    const wchar_t* Argument(const wchar_t* at) {
        for (;; ++at) {
            wchar_t unit = *at;
            if (unit == 0) return nullptr;
            if (unit == L'"' && !quoted) {
                quoted = true;
                StoreQuote();
            } else if (unit == L'"') {
                quoted = false;
                StoreQuote();
                EndArgument();
                return at + 1;
            } else if (quoted || !IsBlank(unit)) {
                Store(unit);
                begun = true;
            } else {
                EndArgument();
                return at + 1;
            }
        }
    }

    // The blank-skipping state; returns where the next argument begins, or null at the end.
    const wchar_t* SkipBlanks(const wchar_t* at) {
        for (;; ++at) {
            wchar_t unit = *at;
            if (unit == 0) return nullptr;
            if (unit == L'"') {
                quoted = true;
                StoreQuote();
                return at + 1;
            }
            if (!IsBlank(unit)) return at;
        }
    }
};

}  // namespace

void SplitCommandLineText(ArgumentList& list, const wchar_t* commandLine, int keepQuotes) {
    HANDLE heap = GetProcessHeap();
    uint32_t capacity = WorkAreaUnits(commandLine);
    auto* work = static_cast<wchar_t*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, capacity * sizeof(wchar_t)));
    list = ArgumentList{};
    if (!work) return;

    Splitter split;
    split.out = work;
    split.keepQuotes = keepQuotes;
    const wchar_t* at = commandLine;
    while (at) {
        at = split.Argument(at);
        if (at) at = split.SkipBlanks(at);
    }
    split.Store(0);
    split.Store(0);
    if (split.begun) ++split.count;

    list.storage = static_cast<wchar_t*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, split.written * sizeof(wchar_t)));
    list.items = static_cast<wchar_t**>(HeapAlloc(heap, HEAP_ZERO_MEMORY, (split.count + 1) * sizeof(wchar_t*)));
    if (!list.storage || !list.items) {
        HeapFree(heap, 0, work);
        list = ArgumentList{};
        return;
    }
    CopyMemory(list.storage, work, split.written * sizeof(wchar_t));
    HeapFree(heap, 0, work);
    list.count = split.count;

    // A kept quote that opens nothing leaves an uncounted text behind, so the walk also
    // stops after count entries.
    wchar_t* text = list.storage;
    for (uint32_t i = 0; i < list.count && lstrlenW(text) > 0; ++i) {
        list.items[i] = text;
        text += lstrlenW(text) + 1;
    }
}

void SplitCommandLine(ArgumentList& list, int keepQuotes) {
    SplitCommandLineText(list, GetCommandLineW(), keepQuotes);
}
