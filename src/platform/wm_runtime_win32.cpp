// The Windows Media Format runtime, loaded at run time: wmvcore.dll is missing on Windows N
// editions and the toolchain has no import library for it. Its two interfaces are declared here
// by their table layout.
#include <windows.h>

#include <memory>
#include <new>

#include "platform/wm_runtime.h"

namespace platform {

namespace {

struct WmMetadataEditor;
struct WmMetadataEditorTable {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(WmMetadataEditor*, const GUID&, void**);
    ULONG(STDMETHODCALLTYPE* AddRef)(WmMetadataEditor*);
    ULONG(STDMETHODCALLTYPE* Release)(WmMetadataEditor*);
    HRESULT(STDMETHODCALLTYPE* Open)(WmMetadataEditor*, const WCHAR* path);
    HRESULT(STDMETHODCALLTYPE* Close)(WmMetadataEditor*);
    HRESULT(STDMETHODCALLTYPE* Flush)(WmMetadataEditor*);
};
struct WmMetadataEditor {
    const WmMetadataEditorTable* table;
};

struct WmHeaderInfo3;
struct WmHeaderInfo3Table {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(WmHeaderInfo3*, const GUID&, void**);
    ULONG(STDMETHODCALLTYPE* AddRef)(WmHeaderInfo3*);
    ULONG(STDMETHODCALLTYPE* Release)(WmHeaderInfo3*);
    void* GetAttributeCount;
    void* GetAttributeByIndex;
    HRESULT(STDMETHODCALLTYPE* GetAttributeByName)(WmHeaderInfo3*, WORD* streamNumber, const WCHAR* name,
                                                   DWORD* dataType, BYTE* value, WORD* length);
};
struct WmHeaderInfo3 {
    const WmHeaderInfo3Table* table;
};

// {15CC68E3-27CC-4ECD-B222-3F5D02D80BD5}
const GUID kHeaderInfo3Id = {0x15CC68E3, 0x27CC, 0x4ECD, {0xB2, 0x22, 0x3F, 0x5D, 0x02, 0xD8, 0x0B, 0xD5}};

using CreateEditorFn = HRESULT(WINAPI*)(WmMetadataEditor**);

// wmvcore.dll stays loaded once found; nothing of a file's reading is kept with it.
CreateEditorFn FindCreateEditor() {
    static HMODULE module = LoadLibraryW(L"wmvcore.dll");
    if (!module) return nullptr;
    return reinterpret_cast<CreateEditorFn>(reinterpret_cast<void*>(GetProcAddress(module, "WMCreateEditor")));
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

// Asks for one attribute of the file-level stream 0: its length first, then the value, fetched
// into an area of the reported length so that a value longer than the field can be cut.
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

// The editor is open: reads both attributes through IWMHeaderInfo3.
WmRuntimeAnswer ReadFromEditor(WmMetadataEditor* editor, Char* artist, Char* title) {
    WmHeaderInfo3* info = nullptr;
    HRESULT result = editor->table->QueryInterface(editor, kHeaderInfo3Id, reinterpret_cast<void**>(&info));
    if (FAILED(result) || !info) return result == E_NOTIMPL ? WmRuntimeAnswer::Unavailable : WmRuntimeAnswer::Answered;
    bool implemented = ReadAttribute(info, L"Author", artist) != E_NOTIMPL &&
                       ReadAttribute(info, L"Title", title) != E_NOTIMPL;
    info->table->Release(info);
    return implemented ? WmRuntimeAnswer::Answered : WmRuntimeAnswer::Unavailable;
}

}  // namespace

WmRuntimeAnswer WmReadAuthorAndTitle(const Char* path, Char* artist, Char* title) {
    CreateEditorFn createEditor = FindCreateEditor();
    WmMetadataEditor* editor = nullptr;
    if (!createEditor || FAILED(createEditor(&editor)) || !editor) return WmRuntimeAnswer::Unavailable;
    WmRuntimeAnswer answer = WmRuntimeAnswer::Answered;
    HRESULT opened = editor->table->Open(editor, reinterpret_cast<const WCHAR*>(path));
    if (opened == E_NOTIMPL) {
        answer = WmRuntimeAnswer::Unavailable;
    } else if (SUCCEEDED(opened)) {
        answer = ReadFromEditor(editor, artist, title);
        editor->table->Close(editor);
    }
    editor->table->Release(editor);
    // A runtime that does not implement the reading leaves nothing behind for the caller.
    if (answer == WmRuntimeAnswer::Unavailable) artist[0] = title[0] = 0;
    return answer;
}

}  // namespace platform
