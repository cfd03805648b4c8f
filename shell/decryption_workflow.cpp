// The decryption job: a container becomes a text file again, once its
// password, if it has one, has been given.
#include <windows.h>

#include "file_selection.h"
#include "info_panel.h"
#include "job_end.h"
#include "password_dialogs.h"
#include "quillon_engine.h"
#include "source_and_destination.h"
#include "texts.h"
#include "window_progress.h"
#include "workflows.h"

namespace {

constexpr DWORD PAUSE_BEFORE_DECRYPTION_MS = 2000;
// "100%" stays in view this long before the panel is reset.
constexpr DWORD PAUSE_AFTER_DECRYPTION_MS = 3000;

constexpr int32_t PASSWORD_MATCHED = 0;
constexpr int32_t PASSWORD_REFUSED = 1;

void DecryptBody() {
    RunDecryption();
    if (!EndJobAfterPass()) return;
    Sleep(PAUSE_AFTER_DECRYPTION_MS);
    ResetInfoPanel();
}

// A header that cannot be read, or is no container, ends the job before
// anything is written.
bool HeaderIsUsable() {
    if (appState.readFailed == 0 && appState.containerInvalid == 0) return true;
    EndJobBeforePass();
    ShowError(appState.readFailed != 0 ? CANNOT_READ_MESSAGE : NOT_A_CONTAINER_MESSAGE);
    return false;
}

void DecryptWithPassword(HWND window) {
    AskForPassword(window);
    UpdateWindow(window);
    switch (appState.verifyResult) {
        case PASSWORD_MATCHED:
            DecryptBody();
            break;
        case PASSWORD_REFUSED:
            EndJobBeforePass();
            ShowError(WRONG_PASSWORD_MESSAGE);
            break;
        default:  // cancelled: nothing to say
            EndJobBeforePass();
            break;
    }
    UpdateWindow(window);
}

}  // namespace

void OnDecrypt(HWND window) {
    ResetProgressDisplay();
    if (!ChooseJobFiles(window, ChooseContainerSource, ChooseTextDestination, true)) return;
    ShowJobFiles();

    Sleep(PAUSE_BEFORE_DECRYPTION_MS);
    PrepareDecryption();
    if (!HeaderIsUsable()) return;

    // The container decides: its mode replaces whatever the check box set.
    if (appState.passwordMode == 1) {
        DecryptWithPassword(window);
    } else {
        DecryptBody();
    }
}
