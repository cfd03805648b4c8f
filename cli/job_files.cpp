// Opening and closing the files of a job for quillon-cli.
#include "job_files.h"

#include <cerrno>
#include <cstdio>

#include "console.h"
#include "interruption.h"
#include "job_error_messages.h"
#include "messages.h"
#include "platform_files.h"
#include "quillon_engine.h"
#include "terminal_progress.h"

namespace {

void ReportOutputIsSource(const JobFiles& files) {
    ReportProblem(files.source, "le fichier source est aussi la sortie : il serait relu à mesure "
                                "qu'il s'écrit ; rien n'est écrit");
}

std::string WhyNotWritable(const SafeOutput& output, int error) {
    switch (output.refusal) {
        case SafeOutputRefusal::ReadOnly:
            return "le fichier est en lecture seule";
        case SafeOutputRefusal::UnprotectedLink:
            return "c'est un lien symbolique d'un autre utilisateur dans un dossier partagé, "
                   "que le système lui-même ne suivrait pas";
        case SafeOutputRefusal::None:
            break;
    }
    return ReasonForOutputFailure(output, error);
}

// Reads and changes concern the source; writes and commits, the destination.
void ReportOutcome(JobOutcome outcome, const JobFiles& files, const std::string& reason) {
    if (JobOutcomeMessage(outcome) == nullptr) return;
    const std::string& file = outcome == JobOutcome::CannotWrite ? files.destination : files.source;
    ReportJobError(outcome, file, reason);
}

}  // namespace

bool OpenJobSource(const CliConfig& config, JobFiles* files) {
    files->source = config.source;
    files->destination = config.destination;
    files->toStandardOutput = config.destination == STANDARD_OUTPUT_NAME;

    errno = 0;
    FILE* stream = nullptr;
    switch (OpenSourceFile(files->source.c_str(), &stream)) {
        case SourceOpening::Opened:
            break;
        case SourceOpening::Failed:
            ReportJobError(JobOutcome::CannotRead, files->source, ReasonForOpenFailure(errno));
            return false;
        case SourceOpening::Folder:
            ReportJobError(JobOutcome::CannotRead, files->source, ReasonForError(EISDIR));
            return false;
        case SourceOpening::NotRegular:
            ReportJobError(JobOutcome::CannotRead, files->source,
                           "ce n'est pas un fichier ordinaire, qui puisse être lu deux fois");
            return false;
    }
    appState.inputStream = stream;
    if (files->toStandardOutput && AreSameFile(stdout, stream)) {
        CloseStreams();
        ReportOutputIsSource(*files);
        return false;
    }
    return true;
}

bool HoldOutputForHeader(JobFiles* files) {
    errno = 0;
    appState.outputStream = OpenNullOutput();
    if (appState.outputStream != nullptr) return true;
    const int reason = errno;
    CloseStreams();
    ReportJobError(JobOutcome::CannotWrite, files->destination, ReasonForError(reason));
    return false;
}

bool OpenJobDestination(JobFiles* files) {
    if (appState.outputStream != nullptr) {
        // The stream that held the header's place; it kept nothing.
        std::fclose(appState.outputStream);
        appState.outputStream = nullptr;
    }
    if (files->toStandardOutput) {
        SetStandardOutputBinary();
        errno = 0;
        appState.outputStream = OpenStandardOutput();
        if (appState.outputStream != nullptr) return true;
        const int reason = errno;
        CloseStreams();
        ReportJobError(JobOutcome::CannotWrite, files->destination, ReasonForError(reason));
        return false;
    }
    errno = 0;
    // Registered first: the handler must know of the file as soon as it exists.
    DiscardOnInterruption(&files->output);
    appState.outputStream = OpenSafeOutput(&files->output, files->destination.c_str());
    if (appState.outputStream == nullptr) {
        const int reason = errno;
        DiscardOnInterruption(nullptr);
        CloseStreams();
        ReportJobError(JobOutcome::CannotWrite, files->destination, WhyNotWritable(files->output, reason));
        return false;
    }
    // A device written in place could be the source only through some alias;
    // it would be read back as it is written.
    if (files->output.direct && AreSameFile(appState.outputStream, appState.inputStream)) {
        AbandonJob(files);
        ReportOutputIsSource(*files);
        return false;
    }
    return true;
}

bool JobGoesOn(JobOutcome outcome, JobFiles* files) {
    if (outcome == JobOutcome::Done) return true;
    const std::string reason = ReasonForFailure(outcome, errno);
    AbandonJob(files);
    ReportOutcome(outcome, *files, reason);
    return false;
}

int FinishJob(JobFiles* files) {
    JobOutcome outcome = DecideJobOutcome(JobStep::PassRun);
    // The failed read or write is the pass's last failed call: its errno is
    // the reason, unless both kinds failed and it could be either's.
    std::string reason = ReasonForFailure(outcome, appState.readFailed && appState.writeFailed ? 0 : errno);
    ClearProgressLine();
    if (!files->toStandardOutput) {
        if (outcome == JobOutcome::Done) {
            errno = 0;
            if (!CommitSafeOutput(&files->output)) {
                outcome = JobOutcome::CannotWrite;
                reason = ReasonForOutputFailure(files->output, errno);
            }
        } else {
            DiscardSafeOutput(&files->output);
        }
        DiscardOnInterruption(nullptr);
    }
    ReportOutcome(outcome, *files, reason);
    return outcome == JobOutcome::Done ? EXIT_SUCCESS_STATUS : EXIT_JOB_FAILED;
}

int AbandonJob(JobFiles* files) {
    ClearProgressLine();
    CloseStreams();
    if (!files->toStandardOutput) {
        DiscardSafeOutput(&files->output);
        DiscardOnInterruption(nullptr);
    }
    return EXIT_JOB_FAILED;
}
