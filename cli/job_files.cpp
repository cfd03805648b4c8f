// Opening and closing the files of a job for quillon-cli.
#include "job_files.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "console.h"
#include "interruption.h"
#include "messages.h"
#include "quillon_engine.h"
#include "terminal_progress.h"

bool OpenJobSource(const CliConfig& config, JobFiles* files) {
    files->source = config.source;
    files->destination = config.destination;
    files->toStandardOutput = config.destination == STANDARD_OUTPUT_NAME;

    errno = 0;
    appState.inputStream = std::fopen(files->source.c_str(), "rb");
    if (appState.inputStream == nullptr) {
        int reason = errno;
        struct stat status;
        // Windows refuses to open a folder with "access denied"; say what it is.
        if (stat(files->source.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) reason = EISDIR;
        ReportJobError(JobError::CannotRead, files->source, ReasonForError(reason));
        return false;
    }
    struct stat status;
    const bool statusKnown = fstat(fileno(appState.inputStream), &status) == 0;
    if (!statusKnown || !S_ISREG(status.st_mode)) {
        CloseStreams();
        ReportJobError(JobError::CannotRead, files->source,
                       statusKnown && S_ISDIR(status.st_mode)
                           ? ReasonForError(EISDIR)
                           : "ce n'est pas un fichier ordinaire, qui puisse être lu deux fois");
        return false;
    }
    return true;
}

bool OpenJobDestination(JobFiles* files) {
    if (files->toStandardOutput) {
        SetStandardOutputBinary();
        appState.outputStream = stdout;
        return true;
    }
    errno = 0;
    // Registered first: the handler must know of the file as soon as it exists.
    DiscardOnInterruption(&files->output);
    appState.outputStream = OpenSafeOutput(&files->output, files->destination.c_str());
    if (appState.outputStream == nullptr) {
        const int reason = errno;
        DiscardOnInterruption(nullptr);
        CloseStreams();
        ReportJobError(JobError::CannotWrite, files->destination, ReasonForError(reason));
        return false;
    }
    return true;
}

int FinishJob(JobFiles* files) {
    // The failed read or write is the pass's last failed call: its errno is
    // the reason, unless both kinds failed and it could be either's.
    const std::string passReason =
        appState.readFailed && appState.writeFailed ? "" : ReasonForError(errno);
    ClearProgressLine();
    const bool complete = !appState.readFailed && !appState.writeFailed;
    bool placed = complete;
    std::string commitReason;
    if (!files->toStandardOutput) {
        if (complete) {
            errno = 0;
            placed = CommitSafeOutput(&files->output);
            commitReason = ReasonForError(errno);
        } else {
            DiscardSafeOutput(&files->output);
        }
        DiscardOnInterruption(nullptr);
    }
    if (appState.readFailed) {
        ReportJobError(JobError::CannotRead, files->source, passReason);
    } else if (!placed) {
        ReportJobError(JobError::CannotWrite, files->destination, complete ? commitReason : passReason);
    }
    return placed ? EXIT_SUCCESS_STATUS : EXIT_JOB_FAILED;
}

int AbandonJob(JobFiles* files) {
    CloseStreams();
    if (!files->toStandardOutput) {
        DiscardSafeOutput(&files->output);
        DiscardOnInterruption(nullptr);
    }
    return EXIT_JOB_FAILED;
}
