// A job's life, from the opening of its files to its commit or discard.
#include "job.h"

#include <cerrno>

#include "destination_check.h"
#include "quillon_engine.h"

namespace {

JobReason Went(Job* job, JobState state) {
    job->state = state;
    return job->reason = JobReason::None;
}

JobReason Stop(Job* job, JobOutcome outcome, JobReason reason) {
    job->outcome = outcome;
    DiscardJob(job);
    return job->reason = reason;
}

// An outcome that ends the job, as a reason code, with the errno that the
// failed call left.
JobReason ReasonFor(Job* job, JobOutcome outcome, int error) {
    job->errorNumber = error;
    switch (outcome) {
        case JobOutcome::CannotRead: return JobReason::ReadFailed;
        case JobOutcome::CannotWrite: return error == ENOSPC ? JobReason::DiskFull : JobReason::WriteFailed;
        case JobOutcome::SourceChanged: return JobReason::SourceChanged;
        case JobOutcome::Done: return JobReason::None;
        case JobOutcome::WrongPassword:
        case JobOutcome::Cancelled:
        case JobOutcome::NotAContainer: break;
    }
    return JobReason::OutcomeSaysAll;
}

template <typename Path>
JobReason OpenSource(Job* job, const Path& path, FILE** readOnce) {
    errno = 0;
    FILE* stream = nullptr;
    job->sourceOpening = OpenSourceFile(path, &stream);
    job->errorNumber = errno;
#if defined(_WIN32)
    job->systemError = LastSourceOpenError();
#endif
    if (job->sourceOpening == SourceOpening::Stream && readOnce != nullptr) {
        *readOnce = stream;
        return Went(job, JobState::New);
    }
    if (job->sourceOpening != SourceOpening::Opened) {
        if (stream != nullptr) std::fclose(stream);
        return Stop(job, JobOutcome::CannotRead, JobReason::SourceRefused);
    }
    appState.inputStream = stream;
    // Without the watch a rewrite in place would go unseen.
    errno = 0;
    if (!StartFileWatch(stream, &job->sourceWatch)) {
        job->errorNumber = errno;
        return Stop(job, JobOutcome::CannotRead, JobReason::SourceUnwatchable);
    }
    return Went(job, JobState::SourceOpened);
}

// The destination is the source (the same file, by the snapshot taken before
// the job): the source's own handle is what would keep it from being deleted.
bool DestinationIsSource(const Job& job) {
    return job.sourceWatch.first.taken && IsSameFile(job.destinationBefore, job.sourceWatch.first);
}

}  // namespace

JobReason OpenJobSource(Job* job, const char* path, FILE** readOnce) {
    return OpenSource(job, path, readOnce);
}

#if defined(_WIN32)
JobReason OpenJobSource(Job* job, const std::wstring& path, FILE** readOnce) {
    return OpenSource(job, path, readOnce);
}
#endif

JobReason TakeSourceCopy(Job* job, FILE* copy) {
    appState.inputStream = copy;
    return Went(job, JobState::SourceOpened);
}

JobReason NoteJobDestination(Job* job, const std::string& destination) {
    job->destination = destination;
    job->destinationBefore = SnapshotOfPath(destination.c_str());
    // Said before a password is asked for nothing; the output's opening decides it for good.
    if (job->keepExisting && job->destinationBefore.taken) {
        return Stop(job, JobOutcome::CannotWrite, JobReason::DestinationExists);
    }
    return job->reason = JobReason::None;
}

JobReason OpenJobOutput(Job* job) {
    errno = 0;
    appState.outputStream = OpenSafeOutput(&job->output, job->destination.c_str());
    if (appState.outputStream == nullptr) {
        job->errorNumber = errno;
#if defined(_WIN32)
        job->systemError = job->output.systemError;
#endif
        // The failed output holds nothing, and keeps its reasons for the message.
        job->outcome = JobOutcome::CannotWrite;
        EndFileWatch(&job->sourceWatch);
        CloseStreams();
        job->state = JobState::Discarded;
        return job->reason = JobReason::OutputRefused;
    }
    // Whatever stands there now, a dangling link or a device too.
    if (job->keepExisting && (job->output.replacing || job->output.direct)) {
        return Stop(job, JobOutcome::CannotWrite, JobReason::DestinationExists);
    }
    // Nothing stood there as the job began, and a file stands there now: it
    // appeared while the source was being read, and is not ours to replace.
    if (!job->output.direct && !job->destinationBefore.taken && SnapshotOfPath(job->destination.c_str()).taken) {
        return Stop(job, JobOutcome::CannotWrite, JobReason::CreatedMeanwhile);
    }
    // A device written in place could be the source only through some alias;
    // it would be read back as it is written.
    if (job->output.direct && AreSameFile(appState.outputStream, appState.inputStream)) {
        return Stop(job, JobOutcome::CannotWrite, JobReason::OutputIsSource);
    }
    if (job->output.replacing && !job->output.direct && !DestinationIsSource(*job)) {
        job->systemError = ErrorReplacingDestination(job->destination.c_str());
        if (job->systemError != 0) return Stop(job, JobOutcome::CannotWrite, JobReason::DestinationHeld);
    }
    return Went(job, JobState::Watching);
}

JobReason OpenHandedOutput(Job* job, FILE* stream, HandedOutput handed) {
    appState.outputStream = stream;
    job->handed = handed;
    return Went(job, JobState::Watching);
}

void StartJobStep(Job* /*job*/) {
    errno = 0;
}

JobReason ContinueAfterStep(Job* job, JobStep stepDone) {
    const JobOutcome outcome = DecideJobOutcome(stepDone);
    if (outcome == JobOutcome::Done) return job->reason = JobReason::None;
    const JobReason reason = ReasonFor(job, outcome, errno);
    return Stop(job, outcome, reason);
}

JobReason LookAgainAfterPass(Job* job) {
    // The failed read or write is the pass's last failed call: its errno is
    // the reason, unless both kinds failed and it could be either's.
    const int passError = appState.readFailed && appState.writeFailed ? 0 : errno;
    job->outcome = DecideJobOutcome(JobStep::PassRun);
    JobReason reason = ReasonFor(job, job->outcome, passError);
    if (job->outcome == JobOutcome::Done) {
        // A device written in place is not replaced: what its path shows
        // afterwards says nothing.
        const FileSnapshot destinationBefore = job->output.direct ? FileSnapshot{} : job->destinationBefore;
        const FileWatch* source = job->sourceWatch.first.taken ? &job->sourceWatch : nullptr;
        switch (LookAgainAtFiles(source, destinationBefore, job->destination.c_str())) {
            case FilesSeen::AsBefore:
                break;
            case FilesSeen::SourceChanged:
                job->outcome = JobOutcome::SourceChanged;
                reason = JobReason::SourceChanged;
                break;
            case FilesSeen::DestinationReplaced:
                job->outcome = JobOutcome::CannotWrite;
                reason = JobReason::DestinationReplaced;
                break;
        }
    }
    EndFileWatch(&job->sourceWatch);
    job->state = JobState::LookedAgain;
    return job->reason = reason;
}

JobReason CommitOrDiscard(Job* job) {
    if (job->outcome != JobOutcome::Done) {
        if (job->handed.deliver == nullptr) DiscardSafeOutput(&job->output);
        job->state = JobState::Discarded;
        return job->reason;
    }
    errno = 0;
    if (job->handed.deliver != nullptr ? job->handed.deliver(job->handed.context)
                                       : CommitSafeOutput(&job->output)) {
        return Went(job, JobState::Committed);
    }
    job->errorNumber = errno;
    job->outcome = JobOutcome::CannotWrite;
    job->state = JobState::Discarded;
    if (job->handed.deliver != nullptr) return job->reason = JobReason::HandedOutputFailed;
#if defined(_WIN32)
    job->systemError = job->output.systemError;
#endif
    return job->reason = JobReason::OutputRefused;
}

JobReason EndJobAfterPass(Job* job) {
    LookAgainAfterPass(job);
    return CommitOrDiscard(job);
}

void DiscardJob(Job* job) {
    EndFileWatch(&job->sourceWatch);
    CloseStreams();
    if (job->handed.deliver == nullptr) DiscardSafeOutput(&job->output);
    job->state = JobState::Discarded;
}
