// Opening and closing the files of a job for quillon-cli.
#include "job_files.h"

#include <cerrno>
#include <cstdio>

#include "cli_texts.h"
#include "console.h"
#include "interruption.h"
#include "job_reasons.h"
#include "job_streams.h"
#include "platform_files.h"
#include "quillon_engine.h"
#include "replace_notes.h"
#include "reports.h"
#include "scratch_reports.h"
#include "terminal_progress.h"

namespace {

// Reads and writes of a whole copy go by blocks this size: memory stays flat.
constexpr std::size_t COPY_BLOCK_SIZE = 64 * 1024;

void ReportOutputExists(const JobFiles& files) {
    ReportProblem(files.destination, CliText(Message::OutputExists));
}

void ReportOutputIsSource(const JobFiles& files) {
    ReportProblem(files.source, CliText(Message::OutputIsSource));
}

std::string WhyNotWritable(const SafeOutput& output, int error) {
    switch (output.refusal) {
        case SafeOutputRefusal::ReadOnly:
            return CliText(Message::ReadOnlyFile);
        case SafeOutputRefusal::UnprotectedLink:
            return CliText(Message::UnprotectedLink);
        case SafeOutputRefusal::AclNotKept:
            if (error == EINVAL) return CliText(Message::AclNotKeptBecause, {CliText(Message::AclNamesUnknownUser)});
            if (ReasonForError(error).empty()) return CliText(Message::AclNotKept);
            return CliText(Message::AclNotKeptBecause, {ReasonForError(error)});
        case SafeOutputRefusal::FolderRefusesNewFile:
            return CliText(Message::FolderRefusesNewFile);
        case SafeOutputRefusal::StickyFolder:
            return CliText(Message::StickyFolder);
        case SafeOutputRefusal::OthersFileInSharedFolder:
            return CliText(Message::OthersFileInSharedFolder);
        case SafeOutputRefusal::AttributesNotKept:
            if (ReasonForError(error).empty()) return CliText(Message::AttributesNotKept);
            return CliText(Message::AttributesNotKeptBecause, {ReasonForError(error)});
        case SafeOutputRefusal::AttributesUnreadable:
            if (ReasonForError(error).empty()) return CliText(Message::AttributesUnreadable);
            return CliText(Message::AttributesUnreadableBecause, {ReasonForError(error)});
        case SafeOutputRefusal::UnreachableLinkTarget:
            return CliText(Message::UnreachableLinkTarget);
        case SafeOutputRefusal::OtherProcessEntry:
            return CliText(Message::OtherProcessEntry);
        case SafeOutputRefusal::AppendOnlyFolder:
            return CliText(Message::AppendOnlyFolder);
        case SafeOutputRefusal::CreatedMeanwhile:
            return CliText(Message::CreatedMeanwhile);
        case SafeOutputRefusal::ChangedMeanwhile:
            return CliText(Message::DestinationChanged);
        case SafeOutputRefusal::FolderMoved:
            return CliText(Message::FolderMoved);
        case SafeOutputRefusal::ReplaceIncomplete:
            return WhereTheCommitLeftFiles(output, ReasonForOutputFailure(output, error));
        case SafeOutputRefusal::OwnDescriptor:
        case SafeOutputRefusal::None:
            break;
    }
    return ReasonForOutputFailure(output, error);
}

// The reason of the job's last transition, as quillon-cli says it.
std::string ReasonOf(const Job& job) {
    switch (job.reason) {
        case JobReason::SourceRefused:
            return ReasonForRefusedSource(job.sourceOpening, job.errorNumber);
        case JobReason::SourceUnwatchable: {
            const std::string reason = ReasonForError(job.errorNumber);
            return reason.empty() ? CliText(Message::SourceUnwatchable) : reason;
        }
        case JobReason::ReadFailed:
        case JobReason::WriteFailed:
        case JobReason::HandedOutputFailed:
            return ReasonForError(job.errorNumber);
        case JobReason::OutputRefused:
            return WhyNotWritable(job.output, job.errorNumber);
        case JobReason::DestinationHeld:
            return ReasonForSystemCode(job.systemError);
        case JobReason::SourceChanged:
        case JobReason::DiskFull:
        case JobReason::CreatedMeanwhile:
        case JobReason::DestinationReplaced:
        case JobReason::OutputIsSource:
        case JobReason::DestinationExists:
        case JobReason::None:
        case JobReason::OutcomeSaysAll:
            break;
    }
    // Reasons that their code says all of.
    const std::optional<Message> text = JobReasonMessage(job.reason);
    return text ? CliText(*text) : "";
}

// The job's end as its last transition gave it, worded before anything else
// is done to the job (a discard forgets the safe output's reasons). Reads and
// changes concern the source; writes and commits, the destination.
struct JobEndReport {
    JobOutcome outcome;
    JobReason code;
    SourceOpening sourceOpening;
    std::string reason;
};

JobEndReport ReportOf(const Job& job) {
    return {job.outcome, job.reason, job.sourceOpening, ReasonOf(job)};
}

void Report(const JobEndReport& end, const JobFiles& files) {
    // Refusals that are no failed read or write, said without the outcome's text.
    if (end.code == JobReason::OutputIsSource) {
        ReportOutputIsSource(files);
        return;
    }
    if (end.code == JobReason::DestinationExists) {
        ReportOutputExists(files);
        return;
    }
    if (end.code == JobReason::SourceRefused && end.sourceOpening == SourceOpening::Stream) {
        ReportProblem(files.source, CliText(Message::NoNameForStream));
        return;
    }
    const std::string& file = end.outcome == JobOutcome::CannotWrite ? files.destination : files.source;
    ReportJobError(end.outcome, file, end.reason);
}

// For a transition of the job room that did not go through before the pass.
bool Refused(JobFiles* files) {
    const JobEndReport end = ReportOf(files->job);
    EndCliJobBeforePass(files);
    Report(end, *files);
    return false;
}

enum class CopyEnd { Done, ReadFailed, WriteFailed };

// Copies `from` to its end into the scratch file `to`.
CopyEnd CopyIntoScratch(FILE* from, FILE* to) {
    static unsigned char block[COPY_BLOCK_SIZE];
    for (;;) {
        const std::size_t read = std::fread(block, 1, sizeof block, from);
        if (read > 0 && std::fwrite(block, 1, read, to) != read) return CopyEnd::WriteFailed;
        if (read < sizeof block) break;
    }
    if (std::ferror(from)) return CopyEnd::ReadFailed;
    if (std::fflush(to) != 0) return CopyEnd::WriteFailed;
    std::rewind(to);
    return CopyEnd::Done;
}

// A source that can be read once only (standard input, a pipe): copied whole
// into a scratch file, which the passes read twice. Closes `from` unless it
// is standard input.
bool SourceFromCopy(FILE* from, JobFiles* files) {
    errno = 0;
    FILE* scratch = OpenScratchFile();
    CopyEnd end = CopyEnd::WriteFailed;
    if (scratch != nullptr) end = CopyIntoScratch(from, scratch);
    const int error = errno;
    if (from != stdin) std::fclose(from);
    if (end == CopyEnd::Done) {
        TakeSourceCopy(&files->job, scratch);
        return true;
    }
    if (scratch != nullptr) std::fclose(scratch);
    if (end == CopyEnd::ReadFailed) {
        ReportJobError(JobOutcome::CannotRead, files->source, ReasonForError(error));
    } else {
        ReportScratchFolderFailure(ScratchUse::Source, files->source, error);
    }
    return false;
}

bool OpenNamedSource(JobFiles* files) {
    FILE* readOnce = nullptr;
    // A stream has no name to give the output: the room refuses it unread.
    FILE** copied = files->namedAfterSource ? nullptr : &readOnce;
    if (OpenJobSource(&files->job, files->source.c_str(), copied) != JobReason::None) return Refused(files);
    return readOnce == nullptr || SourceFromCopy(readOnce, files);
}

bool OpenStandardInputSource(JobFiles* files) {
    if (DescriptorWasClosed(STANDARD_INPUT_DESCRIPTOR)) {
        ReportJobError(JobOutcome::CannotRead, files->source, ClosedDescriptorReason(STANDARD_INPUT_DESCRIPTOR));
        return false;
    }
    errno = 0;
    switch (KindOfStandardInput()) {
        case SourceOpening::Stream:
            SetStandardInputBinary();
            return SourceFromCopy(stdin, files);
        case SourceOpening::Folder:
            ReportJobError(JobOutcome::CannotRead, files->source, ReasonForError(EISDIR));
            return false;
        case SourceOpening::NotRegular:
            ReportJobError(JobOutcome::CannotRead, files->source, CliText(Message::StandardInputIsDevice));
            return false;
        default:
            ReportJobError(JobOutcome::CannotRead, files->source, ReasonForError(errno));
            return false;
    }
}

// Copies the scratch file, from its start, to the output descriptor where
// it stands. False with errno set when a read or a write fails.
bool CopyScratchToOutput(void* context) {
    const JobFiles& files = *static_cast<const JobFiles*>(context);
    static unsigned char block[COPY_BLOCK_SIZE];
    std::rewind(files.scratch);
    // An interruption meanwhile takes back what the copy wrote into a regular file.
    UndoOutputCopyOnInterruption(files.outputDescriptor);
    bool copied = true;
    for (;;) {
        const std::size_t read = std::fread(block, 1, sizeof block, files.scratch);
        if (read > 0 && !WriteAllToDescriptor(files.outputDescriptor, block, read)) {
            copied = false;
            break;
        }
        if (read < sizeof block) {
            copied = std::ferror(files.scratch) == 0;
            break;
        }
    }
    const int error = errno;
    UndoOutputCopyOnInterruption(-1);
    errno = error;
    return copied;
}

void CloseScratch(JobFiles* files) {
    if (files->scratch != nullptr) std::fclose(files->scratch);
    files->scratch = nullptr;
}

}  // namespace

bool OpenCliSource(const CliConfig& config, JobFiles* files) {
    files->source = config.source;
    files->destination = config.destination;
    files->namedAfterSource = !config.destinationGiven && config.destination != STANDARD_OUTPUT_NAME;
    files->keepExisting = files->namedAfterSource && !config.force;
    // Asked before the job opens anything, so that the descriptor is the caller's.
    files->outputDescriptor = config.destination == STANDARD_OUTPUT_NAME
                                  ? STANDARD_OUTPUT_DESCRIPTOR
                                  : DescriptorNamedBy(config.destination.c_str());
    if (files->outputDescriptor >= 0 && DescriptorWasClosed(files->outputDescriptor)) {
        ReportJobError(JobOutcome::CannotWrite, files->destination, ClosedDescriptorReason(files->outputDescriptor));
        return false;
    }
    // Found now, not after a whole pass into the scratch file.
    const int refused = files->outputDescriptor >= 0 ? OutputDescriptorError(files->outputDescriptor) : 0;
    if (refused != 0) {
        ReportJobError(JobOutcome::CannotWrite, files->destination,
                       RefusedOutputDescriptorReason(files->outputDescriptor, refused));
        return false;
    }
    if (files->namedAfterSource && DescriptorNamedBy(files->source.c_str()) >= 0) {
        ReportProblem(files->source, CliText(Message::NoNameForStream));
        return false;
    }
    files->job.keepExisting = files->keepExisting;
    if (files->outputDescriptor < 0 && NoteJobDestination(&files->job, files->destination) != JobReason::None) {
        return Refused(files);
    }

    const bool fromStandardInput = config.source == STANDARD_INPUT_NAME || NamesStandardInput(config.source.c_str());
    const bool opened = fromStandardInput ? OpenStandardInputSource(files) : OpenNamedSource(files);
    if (!opened) return false;
    if (files->job.sourceWatch.first.taken) {
        // Asked of the open files, not of their snapshots: where Windows does
        // not say what a disk file is, it may be the source.
        if (files->outputDescriptor >= 0 && IsFileOfDescriptor(files->outputDescriptor, appState.inputStream)) {
            EndCliJobBeforePass(files);
            ReportOutputIsSource(*files);
            return false;
        }
    }
    return true;
}

bool HoldOutputForHeader(JobFiles* files) {
    errno = 0;
    appState.outputStream = OpenNullOutput();
    if (appState.outputStream != nullptr) return true;
    const int reason = errno;
    EndCliJobBeforePass(files);
    ReportJobError(JobOutcome::CannotWrite, files->destination, ReasonForError(reason));
    return false;
}

bool OpenCliDestination(JobFiles* files) {
    if (appState.outputStream != nullptr) {
        // The stream that held the header's place; it kept nothing.
        std::fclose(appState.outputStream);
        appState.outputStream = nullptr;
    }
    errno = 0;
    if (files->outputDescriptor >= 0) {
        if (files->outputDescriptor == STANDARD_OUTPUT_DESCRIPTOR) SetStandardOutputBinary();
        files->scratch = OpenScratchFile();
        FILE* stream = files->scratch != nullptr ? SecondStreamOn(files->scratch, "wb") : nullptr;
        if (stream != nullptr) {
            OpenHandedOutput(&files->job, stream, HandedOutput{CopyScratchToOutput, files});
            return true;
        }
        const int reason = errno;
        EndCliJobBeforePass(files);
        ReportScratchFolderFailure(ScratchUse::Output, files->destination, reason);
        return false;
    }
    // Registered first: the handler must know of the file as soon as it exists.
    DiscardOnInterruption(&files->job.output);
    return OpenJobOutput(&files->job) == JobReason::None || Refused(files);
}

void StartCliJobStep(JobFiles* files) {
    StartJobStep(&files->job);
}

bool ContinueOrReportAfterStep(JobStep stepDone, JobFiles* files) {
    return ContinueAfterStep(&files->job, stepDone) == JobReason::None || Refused(files);
}

int EndCliJobAfterPass(JobFiles* files) {
    // Cleared before any output reaches a terminal that shows the bar too.
    ClearProgressLine();
    const ReplaceNotes notes = NotesOf(files->job.output);
    const JobReason reason = EndJobAfterPass(&files->job);
    const JobEndReport end = ReportOf(files->job);
    CloseScratch(files);
    DiscardOnInterruption(nullptr);
    // A descriptor's output is written into the scratch file: a failed write
    // is the folder for temporary files' failure, not the descriptor's.
    if (files->outputDescriptor >= 0 && (reason == JobReason::WriteFailed || reason == JobReason::DiskFull)) {
        ReportScratchFolderFailure(ScratchUse::Output, files->destination, files->job.errorNumber);
    } else if (files->job.outcome == JobOutcome::Done) {
        if (files->outputDescriptor < 0) {
            SayWhatWasNotKept(files->destination, notes);
            SayWhatTheCommitLeft(files->destination, files->job.output);
        }
    } else {
        Report(end, *files);
    }
    return files->job.outcome == JobOutcome::Done ? EXIT_SUCCESS_STATUS : EXIT_JOB_FAILED;
}

int EndCliJobBeforePass(JobFiles* files) {
    ClearProgressLine();
    DiscardJob(&files->job);
    CloseScratch(files);
    DiscardOnInterruption(nullptr);
    return EXIT_JOB_FAILED;
}
