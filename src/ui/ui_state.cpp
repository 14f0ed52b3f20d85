/*
 * Holds the storage of these globals, which all start at zero.
 */
#include "ui/ui_state.h"

HINSTANCE ModuleInstance;
HWND DialogHandle;
std::atomic<int32_t> BusyFlag{0};
int32_t AutoRunFlag;
char16_t FolderPath[MAX_PATH];
