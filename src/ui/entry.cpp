// The process entry: the main dialog, shown modally; the exit code is 0 in every case.
#include <windows.h>
#include <commctrl.h>

#include "ui/main_dialog.h"
#include "ui/ui_state.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    InitCommonControls();
    ModuleInstance = GetModuleHandleW(nullptr);
    DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(1), nullptr, MainDialogProc, 0);
    ExitProcess(0);
}
