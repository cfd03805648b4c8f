// The window's job over the job room: its files opened as the window chooses
// them, and every way the job ends, told to the user with its reason.
#include "job_output.h"

#include <windows.h>

#include <string>

#include "fill_in.h"
#include "job.h"
#include "job_reasons.h"
#include "message_box.h"
#include "quillon_engine.h"
#include "utf16.h"
#include "windows_error_codes.h"
#include "windows_paths.h"
#include "window_progress.h"
#include "window_texts.h"

namespace {

Job job;
// The reason of a file that the window refused itself, or null.
const char* ownRefusal = nullptr;

const char* SystemReason(unsigned long code) {
    const char* reason = WindowReasonForError(code);
    return reason != nullptr ? reason : "";
}

// What the C library said of a failed read or write: the engine's streams
// leave no system code.
const char* ErrorNumberReason(int errorNumber) {
    const std::optional<Message> reason = ReasonForErrorNumber(errorNumber);
    return reason ? WindowText(*reason) : "";
}

void ShowError(const char* text) {
    ShowWindowBox(text, MB_OK | MB_ICONERROR);
}

// The outcome's message and its reason, or "" for an outcome that says nothing.
std::string OutcomeWithReason() {
    const char* message = WindowOutcomeText(job.outcome);
    return message != nullptr ? MessageWithReason(message, WindowJobReason()) : std::string();
}

// A replace that the system stopped half way deleted nothing: the box says
// where the whole output is, and the replaced file when the system moved it
// aside, by their own wide names, which no Windows-1252 text could hold.
std::wstring WhereTheReplaceLeftFiles() {
    const char* system = SystemReason(job.systemError);
    const std::wstring stopped =
        system[0] == '\0' ? FromWindows1252(WindowText(Message::ReplaceStopped))
                          : FromWindows1252(WindowText(Message::ReplaceStoppedBecause, {system}).c_str());
    std::wstring whole;
    std::wstring previous;
    Utf8ToWide(job.output.outputLeftAt, &whole);
    Utf8ToWide(job.output.previousLeftAt, &previous);
    const std::wstring reason =
        previous.empty()
            ? FillIn(FromWindows1252(WindowText(Message::ReplaceLeftOutput)), {stopped, whole})
            : FillIn(FromWindows1252(WindowText(Message::ReplaceLeftOutputAndPrevious)), {stopped, whole, previous});
    return FillIn(FromWindows1252(WindowText(Message::ErrorWithReasonBelow)),
                  {FromWindows1252(WindowOutcomeText(job.outcome)), reason});
}

}  // namespace

std::string MessageWithReason(const char* message, const char* reason) {
    std::string text = message;
    if (reason[0] != '\0') text = WindowText(Message::ErrorWithReasonBelow, {message, reason});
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
        RefuseJobFile(WindowText(Message::DeviceName));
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
                case SourceOpening::NotRegular: return WindowText(Message::NotAFileToReadTwice);
                default: return SystemReason(job.systemError);
            }
        case JobReason::OutputRefused:
            if (job.output.refusal == SafeOutputRefusal::ReadOnly) return WindowText(Message::ReadOnlyFile);
            if (job.output.refusal == SafeOutputRefusal::CreatedMeanwhile) return WindowText(Message::CreatedMeanwhile);
            return SystemReason(job.systemError);
        case JobReason::DestinationHeld:
            return SystemReason(job.systemError);
        case JobReason::ReadFailed:
        case JobReason::WriteFailed:
            return ErrorNumberReason(job.errorNumber);
        default: {
            const std::optional<Message> reason = JobReasonMessage(job.reason);
            return reason ? WindowText(*reason) : "";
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
    const std::string message = OutcomeWithReason();
    EndWindowJobBeforePass(message.empty() ? nullptr : message.c_str());
    return false;
}

bool EndWindowJobAfterPass() {
    EndJobAfterPass(&job);
    if (job.outcome == JobOutcome::Done) return true;
    const std::string message = OutcomeWithReason();
    // The pass has shown "100%"; a job that failed must not look finished.
    ResetProgressDisplay();
    if (job.reason == JobReason::OutputRefused && job.output.refusal == SafeOutputRefusal::ReplaceIncomplete) {
        ShowMessageBox(windowHandles.mainWindow, WhereTheReplaceLeftFiles(), MB_OK | MB_ICONERROR);
    } else if (!message.empty()) {
        ShowError(message.c_str());
    }
    return false;
}
