// The two files of a quillon-cli job: opening them as the engine expects, and
// ending the job so that a failure loses nothing and leaves nothing behind.
#pragma once

#include <string>

#include "job_outcome.h"
#include "options.h"
#include "safe_output.h"

struct JobFiles {
    std::string source;
    std::string destination;
    bool toStandardOutput;  // DESTINATION is "-"
    SafeOutput output;      // the temporary file, when not to standard output
};

// Opens SOURCE into appState.inputStream. Reports Erreur 004 and returns
// false when it cannot be read or is no regular file (the passes read it
// twice); a named pipe or a device is refused at once, never waited on.
// Refuses, as cat does, a standard output that is SOURCE itself: the job
// would read back what it writes, without end.
bool OpenJobSource(const CliConfig& config, JobFiles* files);

// For decrypt, which reads the container's header and asks for its password
// before any output exists: puts into appState.outputStream a stream that
// keeps nothing, for the engine's header step. OpenJobDestination replaces it.
bool HoldOutputForHeader(JobFiles* files);

// Opens the output into appState.outputStream: standard output in binary
// mode, or a temporary file beside DESTINATION (a device directly). On failure,
// or when what is written directly is SOURCE itself, closes the input,
// reports why and returns false.
bool OpenJobDestination(JobFiles* files);

// After a step before the pass (the header read, the password step), with
// what DecideJobOutcome said of it and errno as the step left it: true when
// the job goes on; otherwise abandons the job, reports the outcome, if it
// has anything to say, and returns false.
bool JobGoesOn(JobOutcome outcome, JobFiles* files);

// After a pass (both streams closed), with errno as the pass left it, the
// caller having cleared it before: a job done moves the output into place;
// any other outcome discards it and is reported with its reason (Erreur 004
// for a failed read or a changed source, 003 for a failed write or a commit
// that failed). Returns the exit status.
int FinishJob(JobFiles* files);

// For a job that ends before its pass: closes both streams and discards the
// output. The caller reports why afterwards. Returns the exit status of a
// failed job.
int AbandonJob(JobFiles* files);
