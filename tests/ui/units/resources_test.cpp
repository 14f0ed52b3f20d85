// The resources compiled into korvane.exe, read back from the file itself.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/control_ids.h"
#include "ui_support.h"

namespace {

struct Program {
    Program() { module = LoadLibraryExW(KorvaneExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE); }
    ~Program() {
        if (module) FreeLibrary(module);
    }
    // The resource's bytes in the given language, or empty when there is none.
    std::string Resource(LPCWSTR type, int id, WORD language) const {
        HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(module, found);
        return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
    HMODULE module;
};

const WORD kNeutral = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
const WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// A walk over a classic dialog template.
struct TemplateReader {
    const unsigned char* base;
    size_t at = 0;
    uint16_t Word() {
        uint16_t v = uint16_t(base[at] | base[at + 1] << 8);
        at += 2;
        return v;
    }
    uint32_t Dword() {
        uint32_t low = Word();
        return low | uint32_t(Word()) << 16;
    }
    int16_t Short() { return int16_t(Word()); }
    std::wstring Text() {
        std::wstring s;
        while (uint16_t c = Word()) s += wchar_t(c);
        return s;
    }
    // A name or an ordinal: an ordinal comes back as "#<number>" (0x80 Button, 0x81 Edit).
    std::wstring NameOrOrdinal() {
        if (base[at] == 0xFF && base[at + 1] == 0xFF) {
            at += 2;
            return L"#" + std::to_wstring(Word());
        }
        return Text();
    }
    void AlignDword() { at = (at + 3) & ~size_t(3); }
};

struct ControlRow {
    int id;
    std::wstring className;
    std::wstring text;
    DWORD style;
    short x, y, cx, cy;
};

const DWORD kChild = WS_CHILD | WS_VISIBLE;
const std::vector<ControlRow> kControls = {
    {IDC_PATH, L"#129", L"", kChild | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 3, 3, 265, 13},
    {IDC_OPEN, L"#128", L" Open", kChild | BS_PUSHBUTTON | WS_TABSTOP, 269, 2, 48, 14},
    {IDC_LOG, L"#129", L"", kChild | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY, 3, 18, 314, 156},
    {IDC_PROGRESS, L"msctls_progress32", L"", kChild | WS_DISABLED | 0x3, 3, 177, 90, 10},
    {IDOK, L"#128", L" Shuffle", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 3, 188, 91, 25},
    {IDC_MODE_RENAME, L"#128", L"Rename files", kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 97, 177, 85, 9},
    {IDC_MODE_DATES, L"#128", L"Randomize Date/Time", kChild | BS_AUTORADIOBUTTON, 97, 186, 85, 9},
    {IDC_MODE_CLEAN, L"#128", L"Clean Numeric Prefix", kChild | BS_AUTORADIOBUTTON, 97, 195, 85, 9},
    {IDC_TAG_TITLE, L"#128", L"Get Title from tags", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 97, 205, 72, 9},
    {IDC_TAG_ARTIST, L"#128", L"...and Artist", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 173, 205, 53, 9},
    {IDC_SEP_MINUS, L"#128", L"minus", kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 190, 177, 35, 9},
    {IDC_SEP_DOT, L"#128", L"dot", kChild | BS_AUTORADIOBUTTON, 190, 186, 35, 9},
    {IDC_SEP_SPACE, L"#128", L"space", kChild | BS_AUTORADIOBUTTON, 190, 195, 35, 9},
    {IDC_TRANSLIT, L"#128", L"Cyrillic -> Translit", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 229, 177, 85, 9},
    {IDC_PLAYLIST, L"#128", L"Create playlist .m3u", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 229, 186, 85, 9},
    {IDC_ABOUT, L"#128", L" About", kChild | BS_PUSHBUTTON, 228, 196, 44, 17},
    {IDCANCEL, L"#128", L" Exit", kChild | BS_PUSHBUTTON, 273, 196, 44, 17},
};

TEST(Resources, TheDialogTemplateIsTheClassicFormWithItsSeventeenControls) {
    Program program;
    ASSERT_TRUE(program.module);
    std::string bytes = program.Resource(RT_DIALOG, 1, kUsEnglish);
    ASSERT_FALSE(bytes.empty());
    TemplateReader t{reinterpret_cast<const unsigned char*>(bytes.data())};
    EXPECT_EQ(t.Dword(), DWORD(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SYSMODAL | DS_SETFONT | DS_CENTER));
    EXPECT_EQ(t.Dword(), DWORD(WS_EX_DLGMODALFRAME));
    uint16_t count = t.Word();
    EXPECT_EQ(count, 17);
    EXPECT_EQ(t.Short(), 0);
    EXPECT_EQ(t.Short(), 0);
    EXPECT_EQ(t.Short(), 320);
    EXPECT_EQ(t.Short(), 215);
    EXPECT_EQ(t.NameOrOrdinal(), L"");  // no menu
    EXPECT_EQ(t.NameOrOrdinal(), L"");  // the standard dialog class
    EXPECT_EQ(t.Text(), L"Korvane 2.5 - Veltrask / Tessit");
    EXPECT_EQ(t.Word(), 10);
    EXPECT_EQ(t.Text(), L"Arial");
    ASSERT_EQ(count, kControls.size());
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.id);
        t.AlignDword();
        EXPECT_EQ(t.Dword(), row.style);
        EXPECT_EQ(t.Dword(), 0u);
        EXPECT_EQ(t.Short(), row.x);
        EXPECT_EQ(t.Short(), row.y);
        EXPECT_EQ(t.Short(), row.cx);
        EXPECT_EQ(t.Short(), row.cy);
        EXPECT_EQ(t.Word(), row.id);
        // Class names do not depend on case; the resource compiler writes them in capitals.
        EXPECT_EQ(CompareStringOrdinal(t.NameOrOrdinal().c_str(), -1, row.className.c_str(), -1, TRUE), CSTR_EQUAL);
        EXPECT_EQ(t.NameOrOrdinal(), row.text);
        EXPECT_EQ(t.Word(), 0);  // no creation data
    }
    EXPECT_EQ(t.at, bytes.size());
}

TEST(Resources, TheVersionBlockNamesTheProgramAndItsMaker) {
    std::wstring exe = KorvaneExe();
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00020005u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00020005u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, DWORD(VOS_NT_WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);

    const std::pair<const wchar_t*, const wchar_t*> strings[] = {
        {L"Comments", L"Korvane"},
        {L"CompanyName", L"Veltrask / Tessit (https://korvane.example.org/)"},
        {L"FileDescription", L"Korvane"},
        {L"FileVersion", L"2.5.0.0"},
        {L"InternalName", L"Korvane"},
        {L"LegalCopyright", L"Copyright (C) 2024 Veltrask / Tessit"},
        {L"OriginalFilename", L"korvane.exe"},
        {L"ProductName", L"Korvane"},
        {L"ProductVersion", L"2.5.0.0"},
    };
    for (const auto& [key, value] : strings) {
        SCOPED_TRACE(Narrow(key));
        wchar_t* text = nullptr;
        std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + key;
        ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length));
        EXPECT_EQ(std::wstring(text), value);
    }
}

TEST(Resources, TheManifestAsksForCommonControlsSix) {
    Program program;
    std::string manifest = program.Resource(RT_MANIFEST, 1, kNeutral);
    ASSERT_FALSE(manifest.empty());
    EXPECT_EQ(manifest.rfind(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)", 0), 0u);
    EXPECT_NE(manifest.find(R"(manifestVersion="1.0")"), std::string::npos);
    EXPECT_NE(manifest.find(R"(<assemblyIdentity name="Korvane" processorArchitecture="x86" version="2.5.0.0" type="win32"/>)"),
              std::string::npos);
    EXPECT_NE(manifest.find("<description>Korvane</description>"), std::string::npos);
    size_t dependency = manifest.find("<dependentAssembly>");
    ASSERT_NE(dependency, std::string::npos);
    std::string identity = manifest.substr(dependency, manifest.find("</dependentAssembly>") - dependency);
    for (const char* attribute : {R"(type="win32")", R"(name="Microsoft.Windows.Common-Controls")",
                                  R"(version="6.0.0.0")", R"(processorArchitecture="x86")",
                                  R"(publicKeyToken="6595b64144ccf1df")", R"(language="*")"})
        EXPECT_NE(identity.find(attribute), std::string::npos) << attribute;
}

TEST(Resources, TheApplicationIconHasThreeSizesWithAlpha) {
    Program program;
    std::string group = program.Resource(RT_GROUP_ICON, 1, kNeutral);
    ASSERT_EQ(group.size(), 6u + 3 * 14);
    const unsigned char* g = reinterpret_cast<const unsigned char*>(group.data());
    EXPECT_EQ(g[2], 1);
    EXPECT_EQ(g[4], 3);
    const int sizes[] = {16, 32, 48};
    for (int i = 0; i < 3; ++i) {
        const unsigned char* entry = g + 6 + 14 * i;
        EXPECT_EQ(entry[0], sizes[i]);
        EXPECT_EQ(entry[1], sizes[i]);
        EXPECT_EQ(entry[6] | entry[7] << 8, 32);
        int id = entry[12] | entry[13] << 8;
        EXPECT_EQ(id, i + 1);
        std::string image = program.Resource(RT_ICON, id, kNeutral);
        ASSERT_GE(image.size(), 40u);
        EXPECT_EQ(image[14], 32);  // bits per pixel of the BITMAPINFOHEADER
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()), DWORD(image.size()), TRUE,
                                              0x30000, sizes[i], sizes[i], LR_DEFAULTCOLOR);
        EXPECT_TRUE(icon);
        if (icon) DestroyIcon(icon);
    }
}

}  // namespace
