// The decryption job: a container becomes a text file again, once its
// password, if it has one, has been given.
#include <windows.h>

#include "file_selection.h"
#include "info_panel.h"
#include "job_output.h"
#include "password_dialogs.h"
#include "quillon_engine.h"
#include "source_and_destination.h"
#include "window_progress.h"
#include "workflows.h"

namespace {

constexpr DWORD PAUSE_BEFORE_DECRYPTION_MS = 2000;
// "100%" stays in view this long before the panel is reset.
constexpr DWORD PAUSE_AFTER_DECRYPTION_MS = 3000;

void DecryptBody() {
    RunDecryption();
    if (!EndJobAfterPass()) return;
    Sleep(PAUSE_AFTER_DECRYPTION_MS);
    ResetInfoPanel();
}

// A refused password brings Erreur 001; a cancelled dialog, nothing.
void DecryptWithPassword(HWND window) {
    AskForPassword(window);
    UpdateWindow(window);
    if (JobGoesOn(JobStep::PasswordChecked)) DecryptBody();
    UpdateWindow(window);
}

}  // namespace

void OnDecrypt(HWND window) {
    ResetProgressDisplay();
    if (!ChooseJobFiles(window, ChooseContainerSource, ChooseTextDestination, AfterSourceChosen::RepaintWindow)) return;
    ShowJobFiles();

    Sleep(PAUSE_BEFORE_DECRYPTION_MS);
    PrepareDecryption();
    // A header that cannot be read, or is no container, ends the job before
    // anything is written.
    if (!JobGoesOn(JobStep::HeaderRead)) return;

    // The container decides: its mode replaces whatever the check box set.
    if (appState.passwordMode == PASSWORD_MODE_ON) {
        DecryptWithPassword(window);
    } else {
        DecryptBody();
    }
}
