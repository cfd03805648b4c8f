// The outcome of a job, from the engine's flags.
#include "job_outcome.h"

#include "app_state.h"

JobOutcome DecideJobOutcome(JobStep stepDone) {
    if (appState.readFailed != 0) return JobOutcome::CannotRead;
    if (appState.containerInvalid != 0) return JobOutcome::NotAContainer;
    if (stepDone == JobStep::PasswordChecked && appState.passwordMode == PASSWORD_MODE_ON) {
        if (appState.verifyResult == VERIFY_REFUSED) return JobOutcome::WrongPassword;
        if (appState.verifyResult != VERIFY_MATCHED) return JobOutcome::Cancelled;
    }
    if (appState.sourceChanged != 0) return JobOutcome::SourceChanged;
    if (appState.writeFailed != 0) return JobOutcome::CannotWrite;
    return JobOutcome::Done;
}
