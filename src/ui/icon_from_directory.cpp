/*
 * Picks one image out of an icon file held in memory and makes an icon of it. The header is
 * checked first, then the directory entries are tried in their order; one of another width, or one
 * the system refuses, only moves the search to the next entry.
 */
#include "ui/cosmetics.h"

#include <cstdint>

namespace {

// Built byte by byte, low byte first, so any alignment will do: the bytes 0x10 0x00 give 16.
uint16_t Word(const unsigned char* at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t Dword(const unsigned char* at) { return uint32_t(Word(at)) | uint32_t(Word(at + 2)) << 16; }

constexpr size_t kHeaderBytes = 6;
constexpr size_t kEntryBytes = 16;

}  // namespace

HICON IconFromDirectory(const unsigned char* directory, int size) {
    if (!directory) return nullptr;
    if (Word(directory) != 0 || Word(directory + 2) != 1) return nullptr;
    uint16_t count = Word(directory + 4);
    for (uint16_t i = 0; i < count; ++i) {
        const unsigned char* entry = directory + kHeaderBytes + i * kEntryBytes;
        int width = entry[0];
        if (size != 0 && width != size) continue;
        uint32_t bytes = Dword(entry + 8);
        const unsigned char* image = directory + Dword(entry + 12);
        // Only bitmap images: a PNG-compressed one is skipped.
        if (bytes >= 4 && image[0] == 0x89 && image[1] == 'P' && image[2] == 'N' && image[3] == 'G') continue;
        HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(image), bytes, TRUE, 0x30000, width, width,
                                              LR_DEFAULTCOLOR);
        if (icon) return icon;
    }
    return nullptr;
}
