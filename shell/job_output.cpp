// The running job's output and every way a job ends: committed, or deleted
// with the user told why.
#include "job_output.h"

#include <windows.h>

#include "job_error_messages.h"
#include "quillon_engine.h"
#include "safe_output.h"
#include "texts.h"
#include "window_progress.h"

namespace {

// Where the running job's output is written until it is committed or discarded.
SafeOutput jobOutput;

void ShowError(const char* text) {
    MessageBoxA(nullptr, text, WINDOW_TITLE, MB_OK | MB_ICONERROR);
}

}  // namespace

FILE* OpenJobOutput(const char* destination) {
    return OpenSafeOutput(&jobOutput, destination);
}

void StopJob(const char* message) {
    CloseStreams();
    DiscardSafeOutput(&jobOutput);
    if (message != nullptr) ShowError(message);
}

bool StopJobIfHeaderIsUnusable() {
    if (appState.readFailed == 0 && appState.containerInvalid == 0) return false;
    StopJob(appState.readFailed != 0 ? CANNOT_READ_MESSAGE : NOT_A_CONTAINER_MESSAGE);
    return true;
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
