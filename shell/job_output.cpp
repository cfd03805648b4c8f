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

bool JobGoesOn(JobStep stepDone) {
    const JobOutcome outcome = DecideJobOutcome(stepDone);
    if (outcome == JobOutcome::Done) return true;
    StopJob(JobOutcomeMessage(outcome));
    return false;
}

bool EndJobAfterPass() {
    JobOutcome outcome = DecideJobOutcome(JobStep::PassRun);
    if (outcome == JobOutcome::Done) {
        if (CommitSafeOutput(&jobOutput)) return true;
        outcome = JobOutcome::CannotWrite;
    } else {
        DiscardSafeOutput(&jobOutput);
    }
    // The pass has shown "100%"; a job that failed must not look finished.
    ResetProgressDisplay();
    ShowError(JobOutcomeMessage(outcome));
    return false;
}
