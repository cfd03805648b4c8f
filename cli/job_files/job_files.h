// The two files of a quillon-cli job: opening them as the engine expects, and
// ending the job so that a failure loses nothing and leaves nothing behind.
#pragma once

#include <cstdio>
#include <string>

#include "file_snapshot.h"
#include "job_outcome.h"
#include "options.h"
#include "safe_output.h"

struct JobFiles {
    std::string source;       // as named: a file, or "-" for standard input
    std::string destination;  // as named: a file, or "-" for standard output
    // DESTINATION is named after SOURCE, which must then be a file, not a
    // stream (a pipe) that has no name to give.
    bool namedAfterSource = false;
    // ... and without --force: a file that stands there, before the job or at
    // its commit, is left alone.
    bool keepExisting = false;
    // Where the output goes, where it stands: standard output for "-", or the
    // descriptor a name such as /dev/stdout or /dev/fd/3 leads to; -1 for a
    // destination the safe output replaces.
    int outputDescriptor = -1;
    // Our own stream on the unnamed scratch file that takes the pass's output
    // for outputDescriptor (the pass closes the stream it is handed, and
    // rewinds it: it must never be a stream the program did not create).
    FILE* scratch = nullptr;
    // The source as it was opened, looked at again once the pass has read it;
    // its first snapshot is taken only for a source read in place.
    FileWatch sourceWatch = {FileSnapshot{}, -1};
    // What DESTINATION led to before the job, to be found there unchanged at
    // the commit; not taken when it named nothing.
    FileSnapshot destinationBefore = {};
    SafeOutput output = {};  // the temporary file, for a destination it replaces
};

// Opens SOURCE into appState.inputStream. A regular file is read in place
// (the passes read it twice); standard input ("-"), a pipe or a socket is
// first copied whole into an unnamed scratch file, which is then read.
// Reports Erreur 004 and returns false when it cannot be read, or is a
// device, a folder or a named pipe with no writer (refused at once, never
// waited on). Refuses, as cat does, a standard output that is SOURCE itself,
// and an output descriptor that is closed; and, before anything is opened, a
// DESTINATION to keep that exists.
bool OpenJobSource(const CliConfig& config, JobFiles* files);

// For decrypt, which reads the container's header and asks for its password
// before any output exists: puts into appState.outputStream a stream that
// keeps nothing, for the engine's header step. OpenJobDestination replaces it.
bool HoldOutputForHeader(JobFiles* files);

// Opens the output into appState.outputStream: for an output descriptor, a
// stream on the scratch file, copied there after a complete pass; otherwise a
// temporary file beside DESTINATION (a device directly). On failure, or when
// what is written directly is SOURCE itself, closes the input, reports why
// and returns false.
bool OpenJobDestination(JobFiles* files);

// After a step before the pass (the header read, the password step), with
// errno as the step left it: true when DecideJobOutcome says the job goes
// on; otherwise abandons the job, reports the outcome, if it has anything to
// say, and returns false.
bool JobGoesOn(JobStep stepDone, JobFiles* files);

// After a pass (both streams closed), with errno as the pass left it, the
// caller having cleared it before: a job done, whose source the system shows
// unchanged since it was opened and whose DESTINATION is still the file it
// was, moves the output into place (or copies it to the output descriptor
// where that stands); any other outcome discards it and is reported with its
// reason (Erreur 004 for a failed read or a changed source, 003 for a failed
// write or a commit that failed). Returns the exit status.
int FinishJob(JobFiles* files);

// For a job that ends before its pass: closes both streams and discards the
// output. The caller reports why afterwards. Returns the exit status of a
// failed job.
int AbandonJob(JobFiles* files);
