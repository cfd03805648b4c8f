// The window's job over the job room: its files opened as the window chooses
// them, and every way the job ends, told to the user with its reason.
#include "job_output.h"

#include <windows.h>

#include <string>

#include "file_name_texts.h"
#include "job.h"
#include "job_error_messages.h"
#include "job_reasons.h"
#include "message_box.h"
#include "quillon_engine.h"
#include "refusal_reasons.h"
#include "windows_error_reasons.h"
#include "windows_paths.h"
#include "window_progress.h"

namespace {

Job job;
// The reason of a file that the window refused itself, or null.
const char* ownRefusal = nullptr;

const char* SystemReason(unsigned long code) {
    const char* reason = WindowsErrorReasonFor(code);
    return reason != nullptr ? reason : "";
}

void ShowError(const char* text) {
    ShowMessageBox(nullptr, text, MB_OK | MB_ICONERROR);
}

// The outcome's message and its reason, or "" for an outcome that says nothing.
std::string OutcomeMessage() {
    const char* message = JobOutcomeMessage(job.outcome);
    return message != nullptr ? MessageWithReason(message, WindowJobReason()) : std::string();
}

}  // namespace

std::string MessageWithReason(const char* message, const char* reason) {
    std::string text = message;
    if (reason[0] != '\0') text += std::string("\n\n(") + reason + ")";
    return text;
}

void StartWindowJob() {
    job = Job{};
    ownRefusal = nullptr;
}

bool OpenWindowJobSource(const wchar_t* path) {
    return OpenJobSource(&job, path, nullptr) == JobReason::None;
}

bool OpenWindowJobOutput(const wchar_t* destination) {
    // The command line writes to a device in place, but a name typed in a
    // save dialog means a file.
    if (IsReservedDeviceName(destination) || HasDevicePrefix(destination)) {
        RefuseJobFile(DEVICE_NAME_REASON);
        return false;
    }
    std::string utf8;
    if (!WideToUtf8(destination, &utf8)) {
        // A lone half of a surrogate pair: no UTF-8 can name the file.
        RefuseJobFile(SystemReason(ERROR_INVALID_NAME));
        return false;
    }
    NoteJobDestination(&job, utf8);
    return OpenJobOutput(&job) == JobReason::None;
}

void RefuseJobFile(const char* reason) {
    ownRefusal = reason;
}

const char* WindowJobReason() {
    if (ownRefusal != nullptr) return ownRefusal;
    switch (job.reason) {
        case JobReason::SourceRefused:
            switch (job.sourceOpening) {
                // One dropped on the window: say what it is.
                case SourceOpening::Folder: return SystemReason(ERROR_DIRECTORY_NOT_SUPPORTED);
                case SourceOpening::NotRegular: return NOT_A_FILE_REASON;
                default: return SystemReason(job.systemError);
            }
        case JobReason::OutputRefused:
            if (job.output.refusal == SafeOutputRefusal::ReadOnly) return READ_ONLY_REASON;
            if (job.output.refusal == SafeOutputRefusal::CreatedMeanwhile) return CREATED_MEANWHILE_REASON;
            return SystemReason(job.systemError);
        case JobReason::DestinationHeld:
            return SystemReason(job.systemError);
        default: {
            const char* reason = JobReasonText(job.reason);
            return reason != nullptr ? reason : "";
        }
    }
}

void EndWindowJobBeforePass(const char* message) {
    DiscardJob(&job);
    if (message != nullptr) ShowError(message);
}

void StartWindowJobStep() {
    StartJobStep(&job);
}

bool ContinueOrReportAfterStep(JobStep stepDone) {
    if (ContinueAfterStep(&job, stepDone) == JobReason::None) return true;
    const std::string message = OutcomeMessage();
    EndWindowJobBeforePass(message.empty() ? nullptr : message.c_str());
    return false;
}

bool EndWindowJobAfterPass() {
    EndJobAfterPass(&job);
    if (job.outcome == JobOutcome::Done) return true;
    const std::string message = OutcomeMessage();
    // The pass has shown "100%"; a job that failed must not look finished.
    ResetProgressDisplay();
    if (!message.empty()) ShowError(message.c_str());
    return false;
}
