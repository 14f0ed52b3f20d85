// The program's text as the Windows W functions take it: Char and WCHAR are the same 16-bit
// UTF-16 units, so a cast hands them over unchanged. For Windows sources only.
#pragma once

#include <windows.h>

#include "text/text.h"

static_assert(sizeof(Char) == sizeof(WCHAR), "UTF-16 units");

inline LPCWSTR W(const Char* text) { return reinterpret_cast<LPCWSTR>(text); }
inline LPWSTR W(Char* text) { return reinterpret_cast<LPWSTR>(text); }
