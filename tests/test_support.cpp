#include "test_support.h"

#include <cstring>

#include "engine/batch_run.h"
#include "engine/text.h"

namespace {
RecordingHost& Recorder(void* context) { return *static_cast<RecordingHost*>(context); }
}  // namespace

RunHost RecordingHost::host() {
    return RunHost{
        this,
        [](void* c, int control) {
            Recorder(c).calls.push_back("ask " + std::to_string(control));
            auto found = Recorder(c).checked.find(control);
            return found != Recorder(c).checked.end() && found->second;
        },
        [](void* c, const Char* text) {
            Recorder(c).calls.push_back("log");
            Recorder(c).log.push_back(text);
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

void RunOver(const Text& folder, RecordingHost& host) {
    TextCopy(FolderPath, platform::kPathCapacity, folder.c_str());
    RunHost h = host.host();
    BatchRun(h);
}

uint32_t StateForNextPrefix(uint32_t number) {
    // The next state is the number itself (10000 stands for 0); step back by 16807's inverse.
    const uint64_t modulus = 2147483647u, inverse = 1407677000u;
    uint64_t next = number == 0 ? 10000 : number;
    return uint32_t(next * inverse % modulus);
}

std::string Utf8(const Text& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) out += char(c);
        else if (c < 0x800) out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
        else
            out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 0x3F)),
                out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
    return out;
}

Text Utf16(const std::string& utf8) {
    Text out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char b = utf8[i];
        uint32_t c, n;
        if (b < 0x80) c = b, n = 1;
        else if (b < 0xE0) c = b & 0x1F, n = 2;
        else if (b < 0xF0) c = b & 0x0F, n = 3;
        else c = b & 0x07, n = 4;
        for (uint32_t k = 1; k < n && i + k < utf8.size(); ++k) c = c << 6 | (utf8[i + k] & 0x3F);
        i += n;
        if (c >= 0x10000) {
            out += Char(0xD800 + ((c - 0x10000) >> 10));
            out += Char(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += Char(c);
        }
    }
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
