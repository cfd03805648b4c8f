// A job's two files, from their opening to the job's end, for both front
// ends: what is promised about them is kept here once.
//
//   New ──OpenJobSource──► SourceOpened ──OpenJobOutput──► Watching
//    │                          ▲       (or OpenHandedOutput)  │
//    └──────TakeSourceCopy──────┘                              │ the front end runs the pass
//                                                              ▼
//   Committed | Discarded ◄──CommitOrDiscard── LookedAgain ◄──LookAgainAfterPass
//
//   OpenJobSource opens the source and begins its watch; TakeSourceCopy takes
//   a copy the front end made, which nothing else changes. NoteJobDestination
//   takes the destination's snapshot at any time before OpenJobOutput
//   (quillon-cli before its source, the window once its save dialog names the
//   file). Before the pass, after each step of the engine (the header read,
//   the password checked), ContinueAfterStep says whether the job goes on, and
//   a front end that stops for a reason of its own calls DiscardJob: both
//   lead to Discarded.
//
// Every transition returns its reason code, also kept in Job::reason:
// JobReason::None when it went through; otherwise `outcome` says which error
// it is, and the job is Discarded (both streams closed, the watch ended, the
// temporary output gone: nothing is left behind), or after the pass
// LookedAgain, for CommitOrDiscard to discard. The front ends choose the
// files, show the progress and word the outcome; they never commit, look
// again or decide the outcome themselves. Call StartJobStep right before each
// step of the engine (the count, the header, the pass): the errno that the
// step leaves says why it failed.
#pragma once

#include <cstdio>
#include <string>

#include "file_snapshot.h"
#include "job_outcome.h"
#include "job_reason.h"
#include "safe_output.h"
#include "source_opening.h"

enum class JobState { New, SourceOpened, Watching, LookedAgain, Committed, Discarded };

// An output of the front end's own in place of a safe output (quillon-cli's
// scratch file for a descriptor): `deliver` puts the complete result where
// it goes, and returns false with errno set when it cannot.
struct HandedOutput {
    bool (*deliver)(void* context);
    void* context;
};

// One job. A Job{} is New; a front end keeps one for the job of the moment
// (static: quillon-cli's interruption handler holds the address of `output`).
struct Job {
    JobState state = JobState::New;
    JobOutcome outcome = JobOutcome::Done;
    JobReason reason = JobReason::None;  // the last transition's, which it returned
    // The details of the reason.
    int errorNumber = 0;            // errno of the call that failed
    unsigned long systemError = 0;  // Windows: the system's code (GetLastError); 0 elsewhere
    SourceOpening sourceOpening = SourceOpening::Failed;
    std::string destination;        // as NoteJobDestination named it (UTF-8)
    // Set by the front end before NoteJobDestination: whatever stands at the
    // destination (a file, a dangling link, a device) is left alone, not
    // replaced, and refuses the job.
    bool keepExisting = false;
    // The source as it was opened, looked at again once the pass has read it;
    // nothing is watched for a copy the front end made.
    FileWatch sourceWatch = {FileSnapshot{}, -1};
    // What `destination` led to before the job, to be found there unchanged
    // at the commit; not taken when it named nothing.
    FileSnapshot destinationBefore = {};
    SafeOutput output = {};         // the temporary file, for a destination it replaces
    HandedOutput handed = {nullptr, nullptr};
};

// New -> SourceOpened: opens `path` into appState.inputStream as
// OpenSourceFile does and begins its watch. A source that cannot be watched
// is refused now, before anything is asked or paused (SourceUnwatchable).
// A pipe or a socket (SourceOpening::Stream) is put in *readOnce, for the
// front end to copy and hand over with TakeSourceCopy, the job still New;
// with readOnce null it is refused (SourceRefused).
JobReason OpenJobSource(Job* job, const char* path, FILE** readOnce);
#if defined(_WIN32)
JobReason OpenJobSource(Job* job, const std::wstring& path, FILE** readOnce);
#endif

// New -> SourceOpened: `copy`, a file of the front end's own that holds the
// whole source (nothing else changes it), becomes appState.inputStream.
JobReason TakeSourceCopy(Job* job, FILE* copy);

// Names the destination, and takes the snapshot of what it leads to now.
// With keepExisting, a destination that leads to a file now is refused
// (DestinationExists), before anything is asked; OpenJobOutput looks again.
JobReason NoteJobDestination(Job* job, const std::string& destination);

// SourceOpened -> Watching: opens the safe output for the noted destination
// into appState.outputStream. Refused: what OpenSafeOutput refuses
// (OutputRefused), with keepExisting anything that stands there now, a
// dangling link or a device too (DestinationExists), a destination that
// appeared since it was noted (CreatedMeanwhile), a device written in place that is the source
// (OutputIsSource), and on Windows a file that the replace could not delete
// (DestinationHeld: another program holds it open without letting it be
// deleted), found now rather than after the pass.
JobReason OpenJobOutput(Job* job);

// SourceOpened -> Watching: `stream` (the front end's own) becomes
// appState.outputStream, and `handed` delivers it at the commit.
JobReason OpenHandedOutput(Job* job, FILE* stream, HandedOutput handed);

// Clears errno, so that what the next step of the engine leaves there says
// why it failed.
void StartJobStep(Job* job);

// After a step before the pass (`stepDone`, not the pass): None when
// DecideJobOutcome says the job goes on; otherwise discards the job.
JobReason ContinueAfterStep(Job* job, JobStep stepDone);

// Watching -> LookedAgain, once the pass has closed both streams: its
// outcome, and for a pass that went to its end, the files looked at again:
// a source changed since it was opened (SourceChanged), another file in the
// destination's place (DestinationReplaced). Ends the watch.
JobReason LookAgainAfterPass(Job* job);

// LookedAgain -> Committed or Discarded: a job done moves its output into
// place (or delivers the handed output) and returns None; any other is
// discarded, and keeps the reason LookAgainAfterPass gave. A commit that
// fails makes the job CannotWrite (OutputRefused, HandedOutputFailed).
JobReason CommitOrDiscard(Job* job);

// The two above, in their order: what a front end calls after the pass.
JobReason EndJobAfterPass(Job* job);

// Any state before LookedAgain -> Discarded, for a reason of the front
// end's own: closes both streams, ends the watch, removes the temporary
// output. Leaves `outcome` as it was; the front end says why.
void DiscardJob(Job* job);
