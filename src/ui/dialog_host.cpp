#include "ui/dialog_host.h"

#include <windows.h>
#include <commctrl.h>

#include "engine/batch_run.h"
#include "run/run_policy.h"
#include "ui/control_ids.h"
#include "ui/dialog_options.h"
#include "platform/wide_text_win32.h"
#include "ui/append_log.h"
#include "ui/ui_state.h"

namespace {

const int kPushButtons[] = {IDOK, IDC_OPEN, IDC_ABOUT, IDCANCEL};

// The settings of the run at work: its options read from the controls when it started.
RunSettings WorkerSettings;

bool IsControlChecked(const void*, int control) { return IsDlgButtonChecked(DialogHandle, control) == BST_CHECKED; }

void HostAppendLog(void*, const Char* text) { AppendLog(DialogHandle, IDC_LOG, W(text)); }

void HostClearLog(void*) {
    SetDlgItemTextW(DialogHandle, IDC_LOG, nullptr);
    UpdateWindow(GetDlgItem(DialogHandle, IDC_LOG));
}

void HostSetProgress(void*, int position) { SendDlgItemMessageW(DialogHandle, IDC_PROGRESS, PBM_SETPOS, position, 0); }

// The run's end is the worker's own last step (after a message the run's outcome may call for).
void HostEndRun(void*) {}

DWORD WINAPI RunWorker(LPVOID) {
    const RunResult result = BatchRun(DialogHost, FolderPath, WorkerSettings);
    // Another run (a second window, korvane-cli) holds the folder: this one changed nothing.
    if (result.end == RunEnd::FolderBusy)
        MessageBoxW(DialogHandle, L"Another Korvane run is working in this folder. Nothing was changed: try again when it has finished.",
                    L"Korvane", MB_OK | MB_ICONWARNING);
    EndRunOnDialog();
    return 0;
}

}  // namespace

const RunHost DialogHost = {nullptr, HostAppendLog, HostClearLog, HostSetProgress, HostEndRun};

void EndRunOnDialog() {
    for (int button : kPushButtons) EnableWindow(GetDlgItem(DialogHandle, button), TRUE);
    EnableWindow(DialogHandle, TRUE);
    BusyFlag = 0;
    if (AutoRunFlag) SendMessageW(DialogHandle, WM_CLOSE, 0, 0);
}

void StartRun() {
    BusyFlag = 1;
    // The window's runs keep the promises the consoles' do; where the journal cannot be used,
    // the run goes on without it, as the window's runs always have.
    WorkerSettings = WindowRunSettings(OptionsFromControls(IsControlChecked, nullptr));
    for (int button : kPushButtons) EnableWindow(GetDlgItem(DialogHandle, button), FALSE);
    EnableWindow(DialogHandle, FALSE);
    DWORD threadId;
    HANDLE worker = CreateThread(nullptr, 0, RunWorker, nullptr, 0, &threadId);
    if (!worker) {
        EndRunOnDialog();
        return;
    }
    // Nothing waits for the worker; it ends by returning.
    CloseHandle(worker);
}
