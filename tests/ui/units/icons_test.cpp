#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "ui/button_icons.h"
#include "ui/cosmetics.h"

namespace {

using Bytes = std::vector<unsigned char>;

void PutWord(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void PutDword(Bytes& b, size_t at, uint32_t v) {
    PutWord(b, at, uint16_t(v));
    PutWord(b, at + 2, uint16_t(v >> 16));
}
uint16_t Word(const unsigned char* at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t Dword(const unsigned char* at) { return Word(at) | uint32_t(Word(at + 2)) << 16; }

// A 32-bit bitmap icon image of size by size pixels, all of one opaque colour.
Bytes BitmapImage(int size) {
    size_t maskStride = ((size + 31) / 32) * 4;
    Bytes image(40 + size * size * 4 + maskStride * size, 0);
    PutDword(image, 0, 40);
    PutDword(image, 4, size);
    PutDword(image, 8, size * 2);
    PutWord(image, 12, 1);
    PutWord(image, 14, 32);
    PutDword(image, 20, uint32_t(image.size() - 40));
    for (int i = 0; i < size * size; ++i) {
        image[40 + i * 4 + 0] = 0x40;
        image[40 + i * 4 + 1] = 0x80;
        image[40 + i * 4 + 2] = 0xC0;
        image[40 + i * 4 + 3] = 0xFF;
    }
    return image;
}

Bytes PngImage() {
    Bytes image = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    image.resize(64, 0);
    return image;
}

struct Image {
    int width;
    Bytes bytes;
};

Bytes IconFile(const std::vector<Image>& images, uint16_t type = 1) {
    Bytes file(6 + 16 * images.size(), 0);
    PutWord(file, 2, type);
    PutWord(file, 4, uint16_t(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        size_t entry = 6 + 16 * i;
        file[entry] = uint8_t(images[i].width);
        file[entry + 1] = uint8_t(images[i].width);
        PutWord(file, entry + 4, 1);
        PutWord(file, entry + 6, 32);
        PutDword(file, entry + 8, uint32_t(images[i].bytes.size()));
    }
    // The images follow the directory in order.
    for (size_t i = 0; i < images.size(); ++i) {
        PutDword(file, 6 + 16 * i + 12, uint32_t(file.size()));
        file.insert(file.end(), images[i].bytes.begin(), images[i].bytes.end());
    }
    return file;
}

// The width of the icon, or 0 for no icon.
int IconWidth(HICON icon) {
    if (!icon) return 0;
    ICONINFO info{};
    GetIconInfo(icon, &info);
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    return bitmap.bmWidth;
}

struct IconCase {
    const char* name;
    Bytes file;
    int size;
    int width;  // of the icon made, 0 for NULL
};

TEST(IconFromDirectory, TakesTheFirstSuitableBitmapImage) {
    Bytes cursor = IconFile({{16, BitmapImage(16)}}, 2);
    Bytes reserved = IconFile({{16, BitmapImage(16)}});
    PutWord(reserved, 0, 1);
    Bytes empty = IconFile({});
    const IconCase cases[] = {
        {"png first, bitmap of the size second", IconFile({{16, PngImage()}, {16, BitmapImage(16)}}), 16, 16},
        {"the size picks the entry", IconFile({{32, BitmapImage(32)}, {16, BitmapImage(16)}}), 16, 16},
        {"size 0 takes the first bitmap", IconFile({{16, PngImage()}, {32, BitmapImage(32)}, {16, BitmapImage(16)}}), 0, 32},
        {"no entry of the size", IconFile({{32, BitmapImage(32)}}), 16, 0},
        {"only png", IconFile({{16, PngImage()}}), 0, 0},
        {"a cursor file", cursor, 16, 0},
        {"reserved word set", reserved, 16, 0},
        {"no entries", empty, 0, 0},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IconWidth(IconFromDirectory(c.file.data(), c.size)), c.width);
    }
}

TEST(ButtonIcons, AreFourIconFilesOf1150Bytes) {
    for (size_t i = 0; i < kButtonIconCount; ++i) {
        SCOPED_TRACE(i);
        const unsigned char* f = ButtonIcons + i * kButtonIconBytes;
        EXPECT_EQ(Word(f), 0);
        EXPECT_EQ(Word(f + 2), 1);
        EXPECT_EQ(Word(f + 4), 1);
        EXPECT_EQ(f[6], 16);
        EXPECT_EQ(f[7], 16);
        EXPECT_EQ(f[8], 0);
        EXPECT_EQ(f[9], 0);
        EXPECT_EQ(Word(f + 10), 1);
        EXPECT_EQ(Word(f + 12), 32);
        EXPECT_EQ(Dword(f + 14), 1128u);
        EXPECT_EQ(Dword(f + 18), 22u);
        const unsigned char* header = f + 22;
        EXPECT_EQ(Dword(header), 40u);
        EXPECT_EQ(Dword(header + 4), 16u);
        EXPECT_EQ(Dword(header + 8), 32u);
        EXPECT_EQ(Word(header + 12), 1);
        EXPECT_EQ(Word(header + 14), 32);
        EXPECT_EQ(Dword(header + 16), 0u);
        EXPECT_EQ(Dword(header + 20), 1088u);
        EXPECT_EQ(IconWidth(IconFromDirectory(f, 16)), 16);
    }
}

// The colour most of the opaque pixels have, and how the edges and the ground look.
struct Palette {
    std::tuple<int, int, int> main;
    int opaque = 0, partial = 0, transparent = 0;
    bool maskMatchesAlpha = true;
};

Palette Inspect(ButtonIconIndex index) {
    const unsigned char* pixels = ButtonIcon(index) + 22 + 40;
    const unsigned char* mask = pixels + 1024;
    std::map<std::tuple<int, int, int>, int> counts;
    Palette p;
    for (int i = 0; i < 256; ++i) {
        const unsigned char* px = pixels + i * 4;
        int alpha = px[3];
        bool masked = mask[(i / 16) * 4 + (i % 16) / 8] & (0x80 >> (i % 8));
        if (masked != (alpha == 0)) p.maskMatchesAlpha = false;
        if (alpha == 255) ++p.opaque, ++counts[{px[2], px[1], px[0]}];
        else if (alpha == 0) ++p.transparent;
        else ++p.partial;
    }
    int best = 0;
    for (const auto& [colour, n] : counts)
        if (n > best) best = n, p.main = colour;
    return p;
}

TEST(ButtonIcons, AreDrawnInTheirMainColoursWithSoftEdgesOnATransparentGround) {
    const std::pair<ButtonIconIndex, std::tuple<int, int, int>> expected[] = {
        {kIconAbout, {62, 120, 179}},
        {kIconExit, {201, 64, 37}},
        {kIconShuffle, {62, 120, 179}},
        {kIconOpen, {232, 176, 86}},
    };
    for (const auto& [index, colour] : expected) {
        SCOPED_TRACE(int(index));
        Palette p = Inspect(index);
        EXPECT_EQ(p.main, colour);
        EXPECT_GT(p.opaque, 20);
        EXPECT_GT(p.partial, 8);
        EXPECT_GT(p.transparent, 8);
        EXPECT_TRUE(p.maskMatchesAlpha);
    }
}

}  // namespace
