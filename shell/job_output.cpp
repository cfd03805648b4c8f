// The running job's output and every way a job ends: committed, or deleted
// with the user told why.
#include "job_output.h"

#include <windows.h>

#include <string>

#include "file_snapshot.h"
#include "message_box.h"
#include "quillon_engine.h"
#include "safe_output.h"
#include "windows_paths.h"
#include "window_progress.h"
#include "window_texts.h"

namespace {

// Where the running job's output is written until it is committed or discarded.
SafeOutput jobOutput;
// The source as it was opened, and what the destination's path led to then:
// a source rewritten in place, or a destination saved anew meanwhile (an
// editor's, when it is the source too), fails the job.
FileWatch sourceWatch = {FileSnapshot{}, -1};
FileSnapshot destinationBefore;
// The last destination was a device's name: the command line writes to a
// device in place, but a name typed in a save dialog means a file.
bool deviceNameRefused = false;

// The outcome of a pass that went to its end, once the files are looked at again.
JobOutcome OutcomeOnceFilesSeen(JobOutcome outcome, const char* destination) {
    if (outcome == JobOutcome::Done) {
        switch (LookAgainAtFiles(&sourceWatch, destinationBefore, destination)) {
            case FilesSeen::AsBefore: break;
            case FilesSeen::SourceChanged: outcome = JobOutcome::SourceChanged; break;
            case FilesSeen::DestinationReplaced: outcome = JobOutcome::CannotWrite; break;
        }
    }
    EndFileWatch(&sourceWatch);
    return outcome;
}

void ShowError(const char* text) {
    ShowWindowBox(text, MB_OK | MB_ICONERROR);
}

}  // namespace

std::string MessageWithReason(const char* message, const char* reason) {
    std::string text = message;
    if (reason[0] != '\0') text = WindowText(Message::ErrorWithReasonBelow, {message, reason});
    return text;
}

FILE* OpenJobOutput(const wchar_t* destination) {
    deviceNameRefused = IsReservedDeviceName(destination) || HasDevicePrefix(destination);
    if (deviceNameRefused) return nullptr;
    std::string utf8;
    if (!WideToUtf8(destination, &utf8)) {
        // A lone half of a surrogate pair: no UTF-8 can name the file.
        jobOutput.systemError = ERROR_INVALID_NAME;
        jobOutput.refusal = SafeOutputRefusal::None;
        return nullptr;
    }
    StartFileWatch(appState.inputStream, &sourceWatch);
    destinationBefore = SnapshotOfPath(utf8.c_str());
    return OpenSafeOutput(&jobOutput, utf8.c_str());
}

const char* OutputFailureReason() {
    if (deviceNameRefused) return WindowText(Message::DeviceName);
    if (jobOutput.refusal == SafeOutputRefusal::ReadOnly) return WindowText(Message::ReadOnlyFile);
    if (jobOutput.refusal == SafeOutputRefusal::CreatedMeanwhile) return WindowText(Message::CreatedMeanwhile);
    const char* reason = WindowReasonForError(jobOutput.systemError);
    return reason != nullptr ? reason : "";
}

void AbandonJob(const char* message) {
    EndFileWatch(&sourceWatch);
    CloseStreams();
    DiscardSafeOutput(&jobOutput);
    if (message != nullptr) ShowError(message);
}

bool JobGoesOn(JobStep stepDone) {
    const JobOutcome outcome = DecideJobOutcome(stepDone);
    if (outcome == JobOutcome::Done) return true;
    AbandonJob(WindowOutcomeText(outcome));
    return false;
}

bool FinishJob() {
    JobOutcome outcome = OutcomeOnceFilesSeen(DecideJobOutcome(JobStep::PassRun), jobOutput.destination);
    std::string message;
    if (outcome == JobOutcome::Done) {
        if (CommitSafeOutput(&jobOutput)) return true;
        outcome = JobOutcome::CannotWrite;
        message = MessageWithReason(WindowOutcomeText(outcome), OutputFailureReason());
    } else {
        DiscardSafeOutput(&jobOutput);
        message = WindowOutcomeText(outcome);
    }
    // The pass has shown "100%"; a job that failed must not look finished.
    ResetProgressDisplay();
    ShowError(message.c_str());
    return false;
}
