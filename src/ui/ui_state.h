// The main window's program-wide state, shared between the dialog and the run it starts.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

extern HINSTANCE ModuleInstance;  // GetModuleHandleW(NULL), taken at the entry
extern HWND DialogHandle;         // stored at WM_INITDIALOG; the run reaches every control through it
// 1 from StartRun until the run's end, 0 otherwise. The UI thread sets it before the worker
// exists and the worker clears it at its end; nothing else writes it.
extern std::atomic<int32_t> BusyFlag;
// 1 once a command-line path was accepted; never cleared.
extern int32_t AutoRunFlag;
// The folder of the next run, always ending with a backslash and shown in the path box. The
// dialog writes it only while no run exists; the run reads it at its set-up.
extern char16_t FolderPath[MAX_PATH];
