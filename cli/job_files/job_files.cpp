// Opening and closing the files of a job for quillon-cli.
#include "job_files.h"

#include <cerrno>
#include <cstdio>

#include "cli_texts.h"
#include "console.h"
#include "interruption.h"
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

// Reads and changes concern the source; writes and commits, the destination.
void ReportOutcome(JobOutcome outcome, const JobFiles& files, const std::string& reason) {
    const std::string& file = outcome == JobOutcome::CannotWrite ? files.destination : files.source;
    ReportJobError(outcome, file, reason);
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
        appState.inputStream = scratch;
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
    errno = 0;
    FILE* stream = nullptr;
    const SourceOpening opening = OpenSourceFile(files->source.c_str(), &stream);
    if (opening == SourceOpening::Stream && files->namedAfterSource) {
        std::fclose(stream);
        ReportProblem(files->source, CliText(Message::NoNameForStream));
        return false;
    }
    if (opening == SourceOpening::Stream) return SourceFromCopy(stream, files);
    if (opening != SourceOpening::Opened) {
        ReportJobError(JobOutcome::CannotRead, files->source, ReasonForRefusedSource(opening, errno));
        return false;
    }
    appState.inputStream = stream;
    // Without the watch a rewrite in place would go unseen.
    if (StartFileWatch(stream, &files->sourceWatch)) return true;
    const std::string reason = ReasonForError(errno);
    CloseStreams();
    ReportJobError(JobOutcome::CannotRead, files->source, reason);
    return false;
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
bool CopyScratchToOutput(const JobFiles& files) {
    static unsigned char block[COPY_BLOCK_SIZE];
    std::rewind(files.scratch);
    for (;;) {
        const std::size_t read = std::fread(block, 1, sizeof block, files.scratch);
        if (read > 0 && !WriteAllToDescriptor(files.outputDescriptor, block, read)) return false;
        if (read < sizeof block) return std::ferror(files.scratch) == 0;
    }
}

void CloseScratch(JobFiles* files) {
    if (files->scratch != nullptr) std::fclose(files->scratch);
    files->scratch = nullptr;
}

}  // namespace

bool OpenJobSource(const CliConfig& config, JobFiles* files) {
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
    if (files->outputDescriptor < 0) files->destinationBefore = SnapshotOfPath(files->destination.c_str());
    if (files->namedAfterSource && DescriptorNamedBy(files->source.c_str()) >= 0) {
        ReportProblem(files->source, CliText(Message::NoNameForStream));
        return false;
    }
    // Said before a password is asked for nothing; the safe output's opening
    // and its commit decide it for good.
    if (files->keepExisting && files->destinationBefore.taken) {
        ReportOutputExists(*files);
        return false;
    }

    const bool fromStandardInput = config.source == STANDARD_INPUT_NAME || NamesStandardInput(config.source.c_str());
    const bool opened = fromStandardInput ? OpenStandardInputSource(files) : OpenNamedSource(files);
    if (!opened) return false;
    if (files->sourceWatch.first.taken) {
        // Asked of the open files, not of their snapshots: where Windows does
        // not say what a disk file is, it may be the source.
        if (files->outputDescriptor >= 0 && IsFileOfDescriptor(files->outputDescriptor, appState.inputStream)) {
            AbandonJob(files);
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
    AbandonJob(files);
    ReportJobError(JobOutcome::CannotWrite, files->destination, ReasonForError(reason));
    return false;
}

bool OpenJobDestination(JobFiles* files) {
    if (appState.outputStream != nullptr) {
        // The stream that held the header's place; it kept nothing.
        std::fclose(appState.outputStream);
        appState.outputStream = nullptr;
    }
    errno = 0;
    if (files->outputDescriptor >= 0) {
        if (files->outputDescriptor == STANDARD_OUTPUT_DESCRIPTOR) SetStandardOutputBinary();
        files->scratch = OpenScratchFile();
        if (files->scratch != nullptr) appState.outputStream = SecondStreamOn(files->scratch, "wb");
        if (appState.outputStream != nullptr) return true;
        const int reason = errno;
        AbandonJob(files);
        ReportScratchFolderFailure(ScratchUse::Output, files->destination, reason);
        return false;
    }
    // Registered first: the handler must know of the file as soon as it exists.
    DiscardOnInterruption(&files->output);
    appState.outputStream = OpenSafeOutput(&files->output, files->destination.c_str());
    if (appState.outputStream == nullptr) {
        const std::string reason = WhyNotWritable(files->output, errno);
        AbandonJob(files);
        ReportJobError(JobOutcome::CannotWrite, files->destination, reason);
        return false;
    }
    // Whatever stands there now, a dangling link or a device too.
    if (files->keepExisting && (files->output.replacing || files->output.direct)) {
        AbandonJob(files);
        ReportOutputExists(*files);
        return false;
    }
    // Nothing stood there as the job began, and a file stands there now: it
    // appeared while the source was being read, and is not ours to replace.
    if (!files->output.direct && !files->destinationBefore.taken &&
        SnapshotOfPath(files->destination.c_str()).taken) {
        AbandonJob(files);
        ReportJobError(JobOutcome::CannotWrite, files->destination, CliText(Message::CreatedMeanwhile));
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

bool JobGoesOn(JobStep stepDone, JobFiles* files) {
    const JobOutcome outcome = DecideJobOutcome(stepDone);
    if (outcome == JobOutcome::Done) return true;
    const std::string reason = ReasonForFailure(outcome, errno);
    AbandonJob(files);
    ReportOutcome(outcome, *files, reason);
    return false;
}

int FinishJob(JobFiles* files) {
    // The failed read or write is the pass's last failed call: its errno is
    // the reason, unless both kinds failed and it could be either's.
    const int passError = appState.readFailed && appState.writeFailed ? 0 : errno;
    JobOutcome outcome = DecideJobOutcome(JobStep::PassRun);
    // A descriptor's output is written into the scratch file: a failed write
    // is the folder for temporary files' failure, not the descriptor's.
    const bool scratchFailed = files->outputDescriptor >= 0 && outcome == JobOutcome::CannotWrite;
    std::string reason = ReasonForFailure(outcome, passError);
    // Cleared before any output reaches a terminal that shows the bar too.
    ClearProgressLine();
    if (outcome == JobOutcome::Done) {
        // A device written in place is not replaced: what its path shows
        // afterwards says nothing.
        const FileSnapshot destinationBefore = files->output.direct ? FileSnapshot{} : files->destinationBefore;
        const FileWatch* source = files->sourceWatch.first.taken ? &files->sourceWatch : nullptr;
        switch (LookAgainAtFiles(source, destinationBefore, files->destination.c_str())) {
            case FilesSeen::AsBefore:
                break;
            case FilesSeen::SourceChanged:
                outcome = JobOutcome::SourceChanged;
                reason = ReasonForFailure(outcome, 0);
                break;
            case FilesSeen::DestinationReplaced:
                outcome = JobOutcome::CannotWrite;
                reason = CliText(Message::DestinationChanged);
                break;
        }
    }
    EndFileWatch(&files->sourceWatch);
    if (files->outputDescriptor >= 0) {
        errno = 0;
        if (outcome == JobOutcome::Done) UndoOutputCopyOnInterruption(files->outputDescriptor);
        if (outcome == JobOutcome::Done && !CopyScratchToOutput(*files)) {
            outcome = JobOutcome::CannotWrite;
            reason = ReasonForError(errno);
        }
        UndoOutputCopyOnInterruption(-1);
        CloseScratch(files);
    } else {
        if (outcome == JobOutcome::Done) {
            errno = 0;
            const ReplaceNotes notes = NotesOf(files->output);
            if (!CommitSafeOutput(&files->output)) {
                outcome = JobOutcome::CannotWrite;
                reason = WhyNotWritable(files->output, errno);
            } else {
                SayWhatWasNotKept(files->destination, notes);
                SayWhatTheCommitLeft(files->destination, files->output);
            }
        } else {
            DiscardSafeOutput(&files->output);
        }
        DiscardOnInterruption(nullptr);
    }
    if (scratchFailed) {
        ReportScratchFolderFailure(ScratchUse::Output, files->destination, passError);
    } else {
        ReportOutcome(outcome, *files, reason);
    }
    return outcome == JobOutcome::Done ? EXIT_SUCCESS_STATUS : EXIT_JOB_FAILED;
}

int AbandonJob(JobFiles* files) {
    ClearProgressLine();
    CloseStreams();
    EndFileWatch(&files->sourceWatch);
    if (files->outputDescriptor >= 0) {
        CloseScratch(files);
    } else {
        DiscardSafeOutput(&files->output);
        DiscardOnInterruption(nullptr);
    }
    return EXIT_JOB_FAILED;
}
