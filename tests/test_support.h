// What the engine tests need from the system beyond the platform layer: a temporary folder,
// files in it, and a run host that records every question and every report.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/batch_run.h"
#include "engine/run_state.h"
#include "platform/platform.h"

using Text = std::u16string;

// A new empty folder; its path ends with the platform's separator. Removed with its content
// when the object goes.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    Text path;
    Text operator/(const Text& name) const { return path + name; }
};

void WriteFileBytes(const Text& path, const std::string& bytes);
std::string ReadFileBytes(const Text& path);
bool FileExists(const Text& path);
void MakeFolder(const Text& path);
void SetReadOnly(const Text& path, bool readOnly);
bool IsReadOnly(const Text& path);
// The names in a folder (no "." or ".."), sorted.
std::vector<Text> ListFolder(const Text& folder);

// True for the Windows build running under Wine, where a few file-system details differ.
bool RunningUnderWine();

// UTF-8 for messages and comparisons in the tests.
std::string Utf8(const Text& text);
Text Utf16(const std::string& utf8);

// Records every call of a run: "clear", "progress 33", "end", and each appended text. checked:
// the dialog's controls that are checked (unlisted ones are not), which a run over the host
// takes its options from, as the dialog reads them when a run starts.
struct RecordingHost {
    std::map<int, bool> checked;
    std::vector<std::string> calls;
    std::vector<Text> log;
    std::vector<int> progress;
    int endCount = 0;
    // Called with each appended text, to look at the folder while the run lasts.
    std::function<void(const Text&)> onLog;
    RunHost host();
    Text LogText() const;
    RunOptions Options() const;
};

// Runs BatchRun over folder with the host; returns what the run did.
RunResult RunOver(const Text& folder, RecordingHost& host);

// Files of one byte ("x") with the given names in folder.
void WriteFiles(const TempFolder& folder, std::initializer_list<Text> names);
// Runs over folder with exactly the listed controls checked (any set before are dropped).
RunResult RunChecked(const TempFolder& folder, std::initializer_list<int> checked, RecordingHost& host);
// Writes the files, then runs over the folder with the listed controls checked.
RunResult RunOverFiles(const TempFolder& folder, std::initializer_list<Text> names, std::initializer_list<int> checked,
                       RecordingHost& host);

// A RandomState from which the next RandomInRange(0, 9999) returns number.
uint32_t StateForNextPrefix(uint32_t number);
