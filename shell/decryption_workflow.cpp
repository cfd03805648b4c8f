// The decryption job: a container becomes a text file again, once its
// password, if it has one, has been given.
#include <windows.h>

#include "busy_window.h"
#include "choose_job_files.h"
#include "file_selection.h"
#include "info_panel.h"
#include "job_output.h"
#include "job_pauses.h"
#include "password_dialogs.h"
#include "password_mode.h"
#include "quillon_engine.h"
#include "repaint.h"
#include "window_progress.h"
#include "workflows.h"

namespace {

void DecryptBody() {
    StartWindowJobStep();
    RunDecryption();
    if (!EndWindowJobAfterPass()) return;
    PauseJob(JOB_PAUSES.afterDecryption);
    ResetInfoPanel();
}

// A refused password brings Erreur 001; a cancelled dialog, nothing.
void DecryptWithPassword(HWND window) {
    AskForPassword(window);
    RepaintNow(window);
    if (ContinueOrReportAfterStep(JobStep::PasswordChecked)) DecryptBody();
    RepaintNow(window);
}

}  // namespace

void OnDecrypt(HWND window) {
    ResetProgressDisplay();
    if (!ChooseJobFiles(window, ChooseContainerSource, ChooseTextDestination, AfterSourceChosen::RepaintWindow)) return;
    ShowJobFiles();

    PauseJob(JOB_PAUSES.beforeDecryption);
    StartWindowJobStep();
    PrepareDecryption();
    // The container decides: its mode replaces whatever the check box set,
    // and the box shows it.
    ShowPasswordMode();
    // A header that cannot be read, or is no container, ends the job before
    // anything is written.
    if (!ContinueOrReportAfterStep(JobStep::HeaderRead)) return;

    if (appState.passwordMode == PASSWORD_MODE_ON) {
        DecryptWithPassword(window);
    } else {
        DecryptBody();
    }
}
