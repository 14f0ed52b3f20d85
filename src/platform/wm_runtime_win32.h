// The two interfaces of the Windows Media Format runtime that tag reading uses, declared by their
// documented table layout, and the reading over an editor factory (the runtime's WMCreateEditor,
// or a stand-in in the tests).
#pragma once

#include <windows.h>

#include "platform/wm_runtime.h"

namespace platform {

struct WmMetadataEditor;
struct WmMetadataEditorTable {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(WmMetadataEditor*, const GUID& id, void** object);
    ULONG(STDMETHODCALLTYPE* AddRef)(WmMetadataEditor*);
    ULONG(STDMETHODCALLTYPE* Release)(WmMetadataEditor*);
    HRESULT(STDMETHODCALLTYPE* Open)(WmMetadataEditor*, const WCHAR* path);
    HRESULT(STDMETHODCALLTYPE* Close)(WmMetadataEditor*);
    HRESULT(STDMETHODCALLTYPE* Flush)(WmMetadataEditor*);
};
struct WmMetadataEditor {
    const WmMetadataEditorTable* table;
};

// IWMHeaderInfo3 up to GetAttributeByName; the slots after it are not used.
struct WmHeaderInfo3;
struct WmHeaderInfo3Table {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(WmHeaderInfo3*, const GUID& id, void** object);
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
constexpr GUID kWmHeaderInfo3Id = {0x15CC68E3, 0x27CC, 0x4ECD, {0xB2, 0x22, 0x3F, 0x5D, 0x02, 0xD8, 0x0B, 0xD5}};

using WmCreateEditorFn = HRESULT(WINAPI*)(WmMetadataEditor** editor);

// Creates an editor, opens the file, reads "Author" and "Title", closes and releases what it got.
// Unavailable when the editor cannot be created or a step answers E_NOTIMPL; the fields are then
// left empty.
WmRuntimeAnswer WmReadWithEditor(WmCreateEditorFn createEditor, const Char* path, Char* artist, Char* title);

}  // namespace platform
