// The Windows Media Format runtime, loaded at run time from the system folder: wmvcore.dll is
// missing on Windows N editions and the toolchain has no import library for it.
#include "platform/wm_runtime_win32.h"

#include <memory>
#include <new>

#include "platform/wide_text_win32.h"

namespace platform {

namespace {

// Only the system's own wmvcore.dll is loaded, never one that lies beside the program or the
// files. It stays loaded once found; nothing of a file's reading is kept with it.
WmCreateEditorFn FindCreateEditor() {
    static HMODULE module = [] {
        WCHAR path[MAX_PATH];
        const WCHAR name[] = L"\\wmvcore.dll";
        UINT length = GetSystemDirectoryW(path, MAX_PATH);
        if (length == 0 || length + sizeof name / sizeof name[0] > MAX_PATH) return HMODULE(nullptr);
        for (UINT i = 0; i < sizeof name / sizeof name[0]; ++i) path[length + i] = name[i];
        return LoadLibraryW(path);
    }();
    if (!module) return nullptr;
    return reinterpret_cast<WmCreateEditorFn>(reinterpret_cast<void*>(GetProcAddress(module, "WMCreateEditor")));
}

// Copies a UTF-16 value into a field: at most 259 characters, ending at its first NUL.
void StoreValue(const BYTE* value, WORD length, Char* field) {
    uint32_t n = 0;
    for (uint32_t at = 0; at + 1 < length && n + 1 < kPathCapacity; at += 2) {
        Char unit = Char(value[at] | value[at + 1] << 8);
        if (unit == 0) break;
        field[n++] = unit;
    }
    field[n] = 0;
}

// One attribute of the file-level stream 0: its length first, then the value, fetched into an
// area of the reported length so that a value longer than the field can be cut.
HRESULT ReadAttribute(WmHeaderInfo3* info, const WCHAR* name, Char* field) {
    WORD stream = 0, length = 0;
    DWORD type = 0;
    HRESULT result = info->table->GetAttributeByName(info, &stream, name, &type, nullptr, &length);
    if (FAILED(result) || length == 0) return result;
    std::unique_ptr<BYTE[]> value(new (std::nothrow) BYTE[length]());
    if (!value) return S_OK;
    result = info->table->GetAttributeByName(info, &stream, name, &type, value.get(), &length);
    if (SUCCEEDED(result)) StoreValue(value.get(), length, field);
    return result;
}

// Both attributes through IWMHeaderInfo3; false when the runtime does not implement the reading.
bool ReadBoth(WmHeaderInfo3* info, Char* artist, Char* title) {
    return ReadAttribute(info, L"Author", artist) != E_NOTIMPL && ReadAttribute(info, L"Title", title) != E_NOTIMPL;
}

}  // namespace

// Holds one interface of the runtime and releases it when it goes; Forget drops a pointer that
// a failed call may have left without releasing it.
template <class Interface>
class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer() {
        if (pointer_) pointer_->table->Release(pointer_);
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    Interface** out() { return &pointer_; }
    Interface* get() const { return pointer_; }
    void Forget() { pointer_ = nullptr; }

private:
    Interface* pointer_ = nullptr;
};

// The steps in their order: create, open, query, Author, Title, close, release the header info,
// release the editor. Close only after a successful open; release only what was obtained.
WmRuntimeAnswer WmReadWithEditor(WmCreateEditorFn createEditor, const Char* path, Char* artist, Char* title) {
    ComPointer<WmMetadataEditor> editor;
    if (!createEditor || FAILED(createEditor(editor.out())) || !editor.get()) {
        editor.Forget();
        return WmRuntimeAnswer::Unavailable;
    }
    bool implemented = true;
    // Declared after the editor, so released before it.
    ComPointer<WmHeaderInfo3> info;
    HRESULT result = editor.get()->table->Open(editor.get(), W(path));
    if (result == E_NOTIMPL) implemented = false;
    if (SUCCEEDED(result)) {
        result = editor.get()->table->QueryInterface(editor.get(), kWmHeaderInfo3Id, reinterpret_cast<void**>(info.out()));
        if (FAILED(result)) info.Forget();
        if (result == E_NOTIMPL) implemented = false;
        if (info.get()) implemented = ReadBoth(info.get(), artist, title);
        editor.get()->table->Close(editor.get());
    }
    // A runtime that does not implement the reading leaves nothing behind for the caller.
    if (!implemented) artist[0] = title[0] = 0;
    return implemented ? WmRuntimeAnswer::Answered : WmRuntimeAnswer::Unavailable;
}

WmRuntimeAnswer WmReadAuthorAndTitle(const Char* path, Char* artist, Char* title) {
    return WmReadWithEditor(FindCreateEditor(), path, artist, title);
}

}  // namespace platform
