// The two files of a quillon-cli job: opening them as the engine expects, and
// ending the job so that a failure loses nothing and leaves nothing behind.
#pragma once

#include <string>

#include "options.h"
#include "safe_output.h"

struct JobFiles {
    std::string source;
    std::string destination;
    bool toStandardOutput;  // DESTINATION is "-"
    SafeOutput output;      // the temporary file, when not to standard output
};

// Opens SOURCE into appState.inputStream. Reports Erreur 004 and returns
// false when it cannot be read or is no regular file (the passes read it twice).
bool OpenJobSource(const CliConfig& config, JobFiles* files);

// Opens the output into appState.outputStream: standard output in binary
// mode, or a temporary file beside DESTINATION. On failure closes the input,
// reports Erreur 003 and returns false.
bool OpenJobDestination(JobFiles* files);

// After a pass (both streams closed), with errno as the pass left it, the
// caller having cleared it before: a complete pass moves the output into
// place; a read or write failure discards it and reports Erreur 004 or 003
// with the system's reason. Returns the exit status.
int FinishJob(JobFiles* files);

// For a job that ends before its pass: closes both streams and discards the
// output. The caller reports why afterwards. Returns the exit status of a
// failed job.
int AbandonJob(JobFiles* files);
