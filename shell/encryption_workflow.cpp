// The encryption job: a text file becomes a container.
#include <windows.h>

#include "file_selection.h"
#include "info_panel.h"
#include "job_output.h"
#include "line_end_messages.h"
#include "password_dialogs.h"
#include "quillon_engine.h"
#include "source_and_destination.h"
#include "texts.h"
#include "window_progress.h"
#include "workflows.h"

namespace {

// Lets the user read the info panel before the pass starts.
constexpr DWORD PAUSE_BEFORE_ENCRYPTION_MS = 3000;

}  // namespace

void OnEncrypt(HWND window) {
    ResetProgressDisplay();
    if (!ChooseJobFiles(window, ChooseTextSource, ChooseContainerDestination, AfterSourceChosen::KeepWindow)) return;
    ShowJobFiles();

    // Counted first, so that a text that would not come back the same is
    // asked about before anything else is asked or written.
    PrepareEncryption();
    if (appState.bareLineFeedFound != 0) {
        const int answer = MessageBoxA(window, ENCRYPT_ANYWAY_QUESTION, WINDOW_TITLE,
                                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        UpdateWindow(window);
        if (answer != IDYES) {
            StopJob(nullptr);
            return;
        }
    }

    // passwordMode is the last choice of the check box, or what the last
    // decrypted container or a cancelled new-password dialog left in it.
    if (appState.passwordMode == PASSWORD_MODE_ON) {
        const bool shown = AskForNewPassword(window);
        UpdateWindow(window);
        if (!shown) {
            StopJob(nullptr);
            return;
        }
    }

    Sleep(PAUSE_BEFORE_ENCRYPTION_MS);
    RunPreparedEncryption();
    if (EndJobAfterPass()) ResetInfoPanel();
}
