// The end of a job: nothing of it outlives it, and the user learns of a failure.
#include "job_end.h"

#include <windows.h>

#include "file_selection.h"
#include "quillon_engine.h"
#include "texts.h"
#include "window_progress.h"

void EndJobBeforePass() {
    CloseStreams();
    DiscardSafeOutput(&jobOutput);
}

bool EndJobAfterPass() {
    const bool complete = appState.readFailed == 0 && appState.writeFailed == 0;
    if (complete && CommitSafeOutput(&jobOutput)) return true;
    if (!complete) DiscardSafeOutput(&jobOutput);
    // The pass has shown "100%"; a job that failed must not look finished.
    ResetProgressDisplay();
    ShowError(appState.readFailed != 0 ? CANNOT_READ_MESSAGE : CANNOT_WRITE_MESSAGE);
    return false;
}

void ShowError(const char* text) {
    MessageBoxA(nullptr, text, WINDOW_TITLE, MB_OK | MB_ICONERROR);
}
