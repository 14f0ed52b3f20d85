#include "test_support.h"

#include <cstring>

#include "engine/batch_run.h"
#include "text/utf8.h"
#include "ui/dialog_options.h"

namespace {
RecordingHost& Recorder(void* context) { return *static_cast<RecordingHost*>(context); }
}  // namespace

RunHost RecordingHost::host() {
    return RunHost{
        this,
        [](void* c, const Char* text) {
            Recorder(c).calls.push_back("log");
            Recorder(c).log.push_back(text);
            if (Recorder(c).onLog) Recorder(c).onLog(text);
        },
        [](void* c) { Recorder(c).calls.push_back("clear"); },
        [](void* c, int position) {
            Recorder(c).calls.push_back("progress " + std::to_string(position));
            Recorder(c).progress.push_back(position);
        },
        [](void* c) {
            Recorder(c).calls.push_back("end");
            ++Recorder(c).endCount;
        },
    };
}

Text RecordingHost::LogText() const {
    Text all;
    for (const Text& entry : log) all += entry;
    return all;
}

RunOptions RecordingHost::Options() const {
    return OptionsFromControls(
        [](const void* c, int control) {
            const std::map<int, bool>& checked = static_cast<const RecordingHost*>(c)->checked;
            auto found = checked.find(control);
            return found != checked.end() && found->second;
        },
        this);
}

RunResult RunOver(const Text& folder, RecordingHost& host) {
    RunHost h = host.host();
    RunSettings settings;
    settings.options = host.Options();
    return BatchRun(h, folder.c_str(), settings);
}

void WriteFiles(const TempFolder& folder, std::initializer_list<Text> names) {
    for (const Text& name : names) WriteFileBytes(folder / name, "x");
}

RunResult RunChecked(const TempFolder& folder, std::initializer_list<int> checked, RecordingHost& host) {
    host.checked.clear();
    for (int control : checked) host.checked[control] = true;
    return RunOver(folder.path, host);
}

RunResult RunOverFiles(const TempFolder& folder, std::initializer_list<Text> names, std::initializer_list<int> checked,
                       RecordingHost& host) {
    WriteFiles(folder, names);
    return RunChecked(folder, checked, host);
}

uint32_t StateForNextPrefix(uint32_t number) {
    // The next state is the number itself (10000 stands for 0); step back by 16807's inverse.
    const uint64_t modulus = 2147483647u, inverse = 1407677000u;
    uint64_t next = number == 0 ? 10000 : number;
    return uint32_t(next * inverse % modulus);
}

std::string Utf8(const Text& text) {
    std::string out(3 * text.size(), '\0');
    out.resize(Utf16ToUtf8(text.c_str(), uint32_t(text.size()), reinterpret_cast<uint8_t*>(&out[0]),
                           uint32_t(out.size()), InvalidUtf8::Replace));
    return out;
}

Text Utf16(const std::string& utf8) {
    auto bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    Text out(utf8.size(), u'\0');
    out.resize(Utf8ToUtf16(bytes, uint32_t(utf8.size()), &out[0], uint32_t(out.size()), InvalidUtf8::Replace));
    return out;
}

void WriteFileBytes(const Text& path, const std::string& bytes) {
    platform::FileHandle file = platform::CreateForWriting(path.c_str());
    if (file == platform::kInvalidFile) return;
    if (!bytes.empty()) platform::Write(file, bytes.data(), uint32_t(bytes.size()));
    platform::Close(file);
}

std::string ReadFileBytes(const Text& path) {
    std::string bytes;
    platform::FileHandle file = platform::OpenForReading(path.c_str());
    if (file == platform::kInvalidFile) return bytes;
    char chunk[4096];
    int32_t n;
    while ((n = platform::Read(file, chunk, sizeof chunk)) > 0) bytes.append(chunk, size_t(n));
    platform::Close(file);
    return bytes;
}

bool FileExists(const Text& path) {
    platform::FileHandle file = platform::OpenForReading(path.c_str());
    if (file == platform::kInvalidFile) return false;
    platform::Close(file);
    return true;
}
