/*
 * Sets up the dialog, turns its messages into changes of the controls and of FolderPath, and
 * starts runs. InitDialog stores DialogHandle first, since StartRun and its worker reach the
 * controls through it. A folder from the browser or a drop goes through AdoptFolder, and only
 * while BusyFlag is 0, so a run at work keeps its folder. A folder from the command line starts a
 * run at once, and the dialog closes when that run ends.
 */
#include "ui/main_dialog.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "ui/control_ids.h"
#include "platform/wide_text_win32.h"
#include "ui/about_box.h"
#include "ui/button_icons.h"
#include "ui/command_line.h"
#include "ui/cosmetics.h"
#include "ui/dialog_host.h"
#include "ui/dropped_path.h"
#include "ui/folder_browser.h"
#include "ui/ui_state.h"

namespace {

constexpr int kSeparators[] = {IDC_SEP_MINUS, IDC_SEP_DOT, IDC_SEP_SPACE};

void Enable(HWND dialog, int control, bool enable) { EnableWindow(GetDlgItem(dialog, control), enable); }

void ShowFolderPath(HWND dialog) { SetDlgItemTextW(dialog, IDC_PATH, W(FolderPath)); }

// A new folder chosen: it is shown, the progress goes back to 0 and the report is emptied.
void AdoptFolder(HWND dialog, const wchar_t* folder) {
    lstrcpynW(W(FolderPath), folder, MAX_PATH);
    ShowFolderPath(dialog);
    SendDlgItemMessageW(dialog, IDC_PROGRESS, PBM_SETPOS, 0, 0);
    SetDlgItemTextW(dialog, IDC_LOG, nullptr);
    UpdateWindow(GetDlgItem(dialog, IDC_LOG));
}

void RenameModeChosen(HWND dialog) {
    for (int control : kSeparators) Enable(dialog, control, true);
    Enable(dialog, IDC_TAG_TITLE, true);
    Enable(dialog, IDC_TRANSLIT, true);
    Enable(dialog, IDC_TAG_ARTIST, IsDlgButtonChecked(dialog, IDC_TAG_TITLE) == BST_CHECKED);
}

// Disabling a control keeps its check mark, so a return to the rename mode finds the earlier
// choices.
void OtherModeChosen(HWND dialog) {
    for (int control : kSeparators) Enable(dialog, control, false);
    Enable(dialog, IDC_TAG_TITLE, false);
    Enable(dialog, IDC_TAG_ARTIST, false);
    Enable(dialog, IDC_TRANSLIT, false);
}

void DressButtons(HWND dialog) {
    DressButton(GetDlgItem(dialog, IDC_OPEN), ButtonIcon(kIconOpen));
    DressButton(GetDlgItem(dialog, IDOK), ButtonIcon(kIconShuffle));
    DressButton(GetDlgItem(dialog, IDC_ABOUT), ButtonIcon(kIconAbout));
    DressButton(GetDlgItem(dialog, IDCANCEL), ButtonIcon(kIconExit));
}

// The program's own folder, with a final backslash.
void TakeProgramFolder() {
    GetModuleFileNameW(nullptr, W(FolderPath), 256);
    PathRemoveFileSpecW(W(FolderPath));
    PathAddBackslashW(W(FolderPath));
}

void InitDialog(HWND dialog) {
    DialogHandle = dialog;
    BusyFlag = 0;
    SendDlgItemMessageW(dialog, IDC_LOG, EM_LIMITTEXT, 2000000, 0);
    POINT cursor{};
    GetCursorPos(&cursor);
    // The move to the cursor picks the monitor: CenterOnMonitor then centres the dialog on the one
    // it overlaps most.
    SetWindowPos(dialog, nullptr, cursor.x, cursor.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CenterOnMonitor(dialog, 0);
    DressButtons(dialog);
    Enable(dialog, IDC_TAG_ARTIST, false);
    CheckDlgButton(dialog, IDC_TAG_TITLE, BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_TAG_ARTIST, BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_TRANSLIT, BST_UNCHECKED);
    DragAcceptFiles(dialog, TRUE);
    AutoRunFlag = 0;
    TakeProgramFolder();
    SendMessageW(dialog, WM_SETICON, ICON_BIG, LPARAM(LoadIconW(ModuleInstance, MAKEINTRESOURCEW(1))));
    // Set before the command line is looked at, because StartRun reads its options from the
    // controls.
    CheckDlgButton(dialog, IDC_MODE_RENAME, BST_CHECKED);
    CheckDlgButton(dialog, IDC_SEP_MINUS, BST_CHECKED);

    ArgumentList arguments{};
    SplitCommandLine(arguments, 0);
    if (arguments.count < 2 || !arguments.items[1]) {
        ShowFolderPath(dialog);
        return;
    }
    wchar_t folder[MAX_PATH];
    // A refused path ends the dialog with no run started.
    if (!NormalizeDroppedPath(arguments.items[1], folder)) {
        EndDialog(dialog, 0);
        return;
    }
    // Must come before StartRun: EndRunOnDialog reads the flag to decide whether to close the
    // dialog, and StartRun calls it directly when no worker can be created.
    AutoRunFlag = 1;
    lstrcpynW(W(FolderPath), folder, MAX_PATH);
    ShowFolderPath(dialog);
    UpdateWindow(dialog);
    StartRun();
}

void OpenFolder(HWND dialog) {
    if (BusyFlag) return;
    wchar_t folder[MAX_PATH];
    if (BrowseForFolder(dialog, folder)) AdoptFolder(dialog, folder);
}

void DropFiles(HWND dialog, HDROP drop) {
    wchar_t dropped[MAX_PATH];
    // Index 0 takes the first dropped item and ignores the others. A refused path leaves the
    // folder and the report as they were.
    if (!BusyFlag && DragQueryFileW(drop, 0, dropped, MAX_PATH)) {
        wchar_t folder[MAX_PATH];
        if (NormalizeDroppedPath(dropped, folder)) {
            AdoptFolder(dialog, folder);
            UpdateWindow(dialog);
        }
    }
    // Reached on every path, a busy dialog included, because the drop handle's memory has to be
    // released.
    DragFinish(drop);
}

// The whole wParam is compared, notification code included. A click has code 0, so it equals the
// bare control number; EN_CHANGE from IDC_LOG would be 0x03000065 and falls to default.
void Command(HWND dialog, WPARAM command) {
    switch (command) {
        case IDOK: StartRun(); break;
        case IDCANCEL: EndDialog(dialog, 0); break;
        case IDC_OPEN: OpenFolder(dialog); break;
        case IDC_ABOUT: ShowAboutBox(dialog); break;
        case IDC_MODE_RENAME:
        case IDC_TAG_TITLE: RenameModeChosen(dialog); break;
        case IDC_MODE_DATES:
        case IDC_MODE_CLEAN: OtherModeChosen(dialog); break;
        default: break;
    }
}

}  // namespace

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: InitDialog(dialog); return TRUE;
        case WM_COMMAND: Command(dialog, wParam); return TRUE;
        // EndRunOnDialog also sends this from the worker; SendMessageW has the dialog's own thread
        // handle it.
        case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
        case WM_LBUTTONDOWN: StartWindowDrag(dialog); return TRUE;
        case WM_DROPFILES: DropFiles(dialog, reinterpret_cast<HDROP>(wParam)); return TRUE;
        default: return FALSE;
    }
}
