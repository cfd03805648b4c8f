// The encryption job: a text file becomes a container.
#include <windows.h>

#include "busy_window.h"
#include "choose_job_files.h"
#include "file_selection.h"
#include "info_panel.h"
#include "job_output.h"
#include "job_pauses.h"
#include "message_box.h"
#include "password_dialogs.h"
#include "password_mode.h"
#include "quillon_engine.h"
#include "repaint.h"
#include "window_progress.h"
#include "workflows.h"

void OnEncrypt(HWND window) {
    ResetProgressDisplay();
    if (!ChooseJobFiles(window, ChooseTextSource, ChooseContainerDestination, AfterSourceChosen::KeepWindow)) return;
    ShowJobFiles();

    // Counted first, so that a text that would not come back the same is
    // asked about before anything else is asked or written.
    StartWindowJobStep();
    PrepareEncryption();
    if (appState.bareLineFeedFound != 0) {
        const std::string question =
            WindowText(Message::EncryptAnywayQuestion, {WindowText(Message::LineEndsWouldChange)});
        const int answer = ShowMessageBox(window, question.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        RepaintNow(window);
        if (answer != IDYES) {
            EndWindowJobBeforePass(nullptr);
            return;
        }
    }

    // passwordMode, as the check box shows it: the user's last click, or what
    // the last decrypted container or a cancelled new-password dialog left.
    if (appState.passwordMode == PASSWORD_MODE_ON) {
        const bool shown = AskForNewPassword(window);
        // "Annuler" turned the password off.
        ShowPasswordMode();
        RepaintNow(window);
        if (!shown) {
            EndWindowJobBeforePass(nullptr);
            return;
        }
    }

    PauseJob(JOB_PAUSES.beforeEncryption);
    StartWindowJobStep();
    RunPreparedEncryption();
    if (EndWindowJobAfterPass()) ResetInfoPanel();
}
