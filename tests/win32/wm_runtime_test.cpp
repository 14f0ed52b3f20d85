// The Windows Media runtime steps over a stand-in editor: the calls in their order, the length
// query before the value, the cut of a long value, and which failures mean "no runtime".
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/wm_runtime_win32.h"

namespace {

using platform::WmHeaderInfo3;
using platform::WmMetadataEditor;
using platform::WmRuntimeAnswer;

// What the stand-in runtime answers, and the calls it was given.
struct Script {
    // Each step succeeds unless a test puts a failure code here before calling Read.
    HRESULT create = S_OK, open = S_OK, query = S_OK, value = S_OK;
    HRESULT missing = HRESULT(0xC00D07F0);  // the runtime's "attribute not found"
    std::map<std::wstring, std::wstring> attributes;  // name -> text without its NUL
    // Byte counts to report for a name in place of the real size of its text.
    std::map<std::wstring, WORD> lengthOverride;
    std::vector<std::string> calls;
};
// The table functions below are plain functions without a place for test data, so they reach the
// running test's Script through this pointer. SetUp must set it before any of them is called.
Script* script;

// Laid out like a COM object: its base holds the pointer to the function table through which the
// calls arrive.
struct FakeInfo {
    WmHeaderInfo3 base;
};
struct FakeEditor {
    WmMetadataEditor base;
};

// Keeps only the low byte of each character, so it suits the ASCII names and paths used here.
std::string Narrow(const WCHAR* text) {
    std::string out;
    for (; *text; ++text) out += char(*text);
    return out;
}

ULONG STDMETHODCALLTYPE InfoRelease(WmHeaderInfo3*) {
    script->calls.push_back("Release info");
    return 0;
}
// Plays both halves of the lookup: a null value asks for the length, anything else for the bytes.
// The call is logged before any failure is returned, with the length the caller passed in, so
// tests see refused calls too.
HRESULT STDMETHODCALLTYPE GetAttributeByName(WmHeaderInfo3*, WORD* stream, const WCHAR* name, DWORD* type, BYTE* value,
                                             WORD* length) {
    script->calls.push_back(std::string(value ? "Value " : "Length ") + Narrow(name) + " stream " +
                            std::to_string(*stream) + " length " + std::to_string(*length));
    auto found = script->attributes.find(name);
    if (found == script->attributes.end()) return script->missing;
    *type = 0;  // a string
    std::wstring text = found->second;
    // The length counts bytes and includes the NUL: "Band" needs (4 + 1) * 2 = 10.
    WORD needed = WORD((text.size() + 1) * 2);
    auto forced = script->lengthOverride.find(name);
    if (forced != script->lengthOverride.end()) needed = forced->second;
    if (!value) {
        *length = needed;
        return S_OK;
    }
    if (FAILED(script->value)) return script->value;
    // A buffer declared too small gets an error and no partial value.
    if (*length < needed) return E_INVALIDARG;
    // Zero filling supplies the NUL. For "Song" with 10 bytes the loop writes bytes 0 to 7, low
    // byte first, and bytes 8 and 9 stay zero. The second loop condition keeps a shorter
    // overridden length from being overrun.
    std::vector<BYTE> bytes(needed, 0);
    for (size_t i = 0; i < text.size() && 2 * i + 1 < needed; ++i) {
        bytes[2 * i] = BYTE(text[i]);
        bytes[2 * i + 1] = BYTE(text[i] >> 8);
    }
    std::memcpy(value, bytes.data(), needed);
    return S_OK;
}
const platform::WmHeaderInfo3Table kInfoTable = {nullptr, nullptr, InfoRelease, nullptr, nullptr, GetAttributeByName};
FakeInfo info{{&kInfoTable}};

// Hands out the info object whatever id is asked for; a wrong id shows up only as "Query other" in
// the call list.
HRESULT STDMETHODCALLTYPE EditorQuery(WmMetadataEditor*, const GUID& id, void** object) {
    script->calls.push_back(std::memcmp(&id, &platform::kWmHeaderInfo3Id, sizeof id) == 0 ? "Query info3" : "Query other");
    if (FAILED(script->query)) {
        *object = nullptr;
        return script->query;
    }
    *object = &info.base;
    return S_OK;
}
ULONG STDMETHODCALLTYPE EditorRelease(WmMetadataEditor*) {
    script->calls.push_back("Release editor");
    return 0;
}
HRESULT STDMETHODCALLTYPE EditorOpen(WmMetadataEditor*, const WCHAR* path) {
    script->calls.push_back("Open " + Narrow(path));
    return script->open;
}
HRESULT STDMETHODCALLTYPE EditorClose(WmMetadataEditor*) {
    script->calls.push_back("Close");
    return S_OK;
}
const platform::WmMetadataEditorTable kEditorTable = {EditorQuery, nullptr, EditorRelease, EditorOpen, EditorClose, nullptr};
FakeEditor editor{{&kEditorTable}};

HRESULT WINAPI CreateEditor(WmMetadataEditor** out) {
    script->calls.push_back("Create");
    *out = SUCCEEDED(script->create) ? &editor.base : nullptr;
    return script->create;
}

// GoogleTest builds a new fixture object for each test, so the script starts with its defaults and
// the two buffers start zeroed.
class WmRuntime : public ::testing::Test {
protected:
    Script s;
    Char artist[platform::kPathCapacity] = {};
    Char title[platform::kPathCapacity] = {};
    void SetUp() override { script = &s; }
    WmRuntimeAnswer Read() { return platform::WmReadWithEditor(CreateEditor, u"C:\\m\\a.wma", artist, title); }
};

TEST_F(WmRuntime, ReadsAuthorThenTitleAndReleasesEverything) {
    s.attributes = {{L"Author", L"Band"}, {L"Title", L"Song"}};
    EXPECT_EQ(Read(), WmRuntimeAnswer::Answered);
    EXPECT_EQ(std::u16string(artist), u"Band");
    EXPECT_EQ(std::u16string(title), u"Song");
    // Each length query starts from 0, and the value call passes on the 10 bytes it reported. The
    // file is closed while the info object is still held; the editor is released last.
    const std::vector<std::string> expected = {
        "Create", "Open C:\\m\\a.wma", "Query info3",
        "Length Author stream 0 length 0", "Value Author stream 0 length 10",
        "Length Title stream 0 length 0", "Value Title stream 0 length 10",
        "Close", "Release info", "Release editor"};
    EXPECT_EQ(s.calls, expected);
}

TEST_F(WmRuntime, MissingAuthorLeavesArtistEmpty) {
    s.attributes = {{L"Title", L"Song"}};
    EXPECT_EQ(Read(), WmRuntimeAnswer::Answered);
    EXPECT_EQ(std::u16string(artist), u"");
    EXPECT_EQ(std::u16string(title), u"Song");
    // Entries 0 to 2 are Create, Open and Query, so the lookups start at 3. Title's length query
    // follows directly, which shows that no value was asked for Author.
    EXPECT_EQ(s.calls[3], "Length Author stream 0 length 0");
    EXPECT_EQ(s.calls[4], "Length Title stream 0 length 0");
}

TEST_F(WmRuntime, LengthZeroMakesNoValueCall) {
    s.attributes = {{L"Author", L"Band"}, {L"Title", L"Song"}};
    // The attribute is found but reports 0 bytes, less than even an empty text with its NUL would
    // need.
    s.lengthOverride = {{L"Author", 0}};
    EXPECT_EQ(Read(), WmRuntimeAnswer::Answered);
    EXPECT_EQ(std::u16string(artist), u"");
    EXPECT_EQ(s.calls[4], "Length Title stream 0 length 0");
}

TEST_F(WmRuntime, LongValueIsCutTo259Characters) {
    s.attributes = {{L"Title", std::wstring(2000, L'x')}};
    EXPECT_EQ(Read(), WmRuntimeAnswer::Answered);
    EXPECT_EQ(std::u16string(title), std::u16string(259, u'x'));
}

TEST_F(WmRuntime, ValueEndsAtItsNul) {
    // The explicit count of 9 keeps the inner NUL and "Rest" in the string; without it the literal
    // would end at "Song".
    s.attributes = {{L"Title", std::wstring(L"Song\0Rest", 9)}};
    EXPECT_EQ(Read(), WmRuntimeAnswer::Answered);
    EXPECT_EQ(std::u16string(title), u"Song");
}

// The length query succeeds and only the fetch fails. That counts as an answer with empty fields,
// not as a missing runtime.
TEST_F(WmRuntime, FailingValueCallLeavesTheFieldEmpty) {
    s.attributes = {{L"Author", L"Band"}, {L"Title", L"Song"}};
    s.value = E_FAIL;
    EXPECT_EQ(Read(), WmRuntimeAnswer::Answered);
    EXPECT_EQ(std::u16string(artist), u"");
    EXPECT_EQ(std::u16string(title), u"");
}

TEST_F(WmRuntime, FileTheRuntimeCannotOpen) {
    s.open = HRESULT(0xC00D002F);  // the runtime's "invalid file"
    EXPECT_EQ(Read(), WmRuntimeAnswer::Answered);
    EXPECT_EQ(std::u16string(title), u"");
    // A file that did not open is not closed, but the editor is still released.
    const std::vector<std::string> expected = {"Create", "Open C:\\m\\a.wma", "Release editor"};
    EXPECT_EQ(s.calls, expected);
}

TEST_F(WmRuntime, NoHeaderInfo3) {
    s.attributes = {{L"Title", L"Song"}};
    s.query = E_NOINTERFACE;
    EXPECT_EQ(Read(), WmRuntimeAnswer::Answered);
    EXPECT_EQ(std::u16string(title), u"");
    // The file was opened, so it is closed; there is no info object to release.
    const std::vector<std::string> expected = {"Create", "Open C:\\m\\a.wma", "Query info3", "Close", "Release editor"};
    EXPECT_EQ(s.calls, expected);
}

TEST_F(WmRuntime, EditorThatCannotBeCreatedMeansNoRuntime) {
    s.create = E_NOTIMPL;
    EXPECT_EQ(Read(), WmRuntimeAnswer::Unavailable);
    EXPECT_EQ(s.calls, std::vector<std::string>{"Create"});
    // A null creation function, as when there is none to call, gives the same answer as one that
    // fails.
    EXPECT_EQ(platform::WmReadWithEditor(nullptr, u"C:\\a.wma", artist, title), WmRuntimeAnswer::Unavailable);
}

// The calls match those for a file that cannot be opened; only the code E_NOTIMPL turns the answer
// into Unavailable.
TEST_F(WmRuntime, OpenNotImplementedMeansNoRuntime) {
    s.open = E_NOTIMPL;
    EXPECT_EQ(Read(), WmRuntimeAnswer::Unavailable);
    const std::vector<std::string> expected = {"Create", "Open C:\\m\\a.wma", "Release editor"};
    EXPECT_EQ(s.calls, expected);
}

TEST_F(WmRuntime, AttributesNotImplementedMeansNoRuntimeAndNothingStored) {
    s.attributes = {{L"Author", L"Band"}, {L"Title", L"Song"}};
    s.missing = E_NOTIMPL;
    // Author is still found and Title gets E_NOTIMPL. Since Author is looked up first, "Band" must
    // not remain in artist when the later lookup fails.
    s.attributes.erase(L"Title");
    EXPECT_EQ(Read(), WmRuntimeAnswer::Unavailable);
    EXPECT_EQ(std::u16string(artist), u"");
    EXPECT_EQ(s.calls.back(), "Release editor");
    // The cleanup still runs in full: Close, Release info and Release editor are the last three
    // calls, so Close is third from the end.
    EXPECT_EQ(s.calls[s.calls.size() - 3], "Close");
}

}  // namespace
