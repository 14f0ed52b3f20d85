// The four push-button icons: complete 16-pixel icon files held in the program's data.
#pragma once

#include <cstddef>

constexpr size_t kButtonIconBytes = 1150;
constexpr size_t kButtonIconCount = 4;

// The icon files one after another: About, Exit, Shuffle, Open.
enum ButtonIconIndex { kIconAbout = 0, kIconExit = 1, kIconShuffle = 2, kIconOpen = 3 };
extern const unsigned char ButtonIcons[kButtonIconCount * kButtonIconBytes];

inline const unsigned char* ButtonIcon(ButtonIconIndex index) { return ButtonIcons + index * kButtonIconBytes; }
