// The two files of a quillon-cli job, over the job room (job.h), which keeps
// what is promised of them: quillon-cli adds standard input and output (each
// through a scratch file), the descriptors it is given, and the words of
// each end.
#pragma once

#include <cstdio>
#include <string>

#include "job.h"
#include "options.h"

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
    Job job;  // the job's life (job.h): its watch, its snapshot, its output
};

// Opens SOURCE into appState.inputStream. A regular file is read in place
// (the passes read it twice); standard input ("-"), a pipe or a socket is
// first copied whole into an unnamed scratch file, which is then read.
// Reports Erreur 004 and returns false when it cannot be read, or is a
// device, a folder or a named pipe with no writer (refused at once, never
// waited on), or cannot be watched. Refuses, as cat does, a standard output
// that is SOURCE itself, and an output descriptor that is closed; and,
// before anything is opened, a DESTINATION to keep that exists, and a SOURCE
// that is a stream when the output is to be named after it.
bool OpenCliSource(const CliConfig& config, JobFiles* files);

// For decrypt, which reads the container's header and asks for its password
// before any output exists: puts into appState.outputStream a stream that
// keeps nothing, for the engine's header step. OpenCliDestination replaces it.
bool HoldOutputForHeader(JobFiles* files);

// Opens the output into appState.outputStream: for an output descriptor, a
// stream on the scratch file, copied there after a complete pass; otherwise a
// temporary file beside DESTINATION (a device directly). On failure, or when
// what is written directly is SOURCE itself, closes the input, reports why
// and returns false.
bool OpenCliDestination(JobFiles* files);

// Right before a step of the engine (the count, the header, the pass): what
// the step leaves in errno then says why it failed.
void StartCliJobStep(JobFiles* files);

// After a step before the pass (the header read, the password step): true
// when the job goes on; otherwise the job is discarded, its outcome
// reported, if it has anything to say, and false returned.
bool ContinueOrReportAfterStep(JobStep stepDone, JobFiles* files);

// After a pass (both streams closed): the job room looks at the files again
// and commits a job done (or copies the output to the output descriptor
// where that stands); any other outcome is discarded and reported with its
// reason (Erreur 004 for a failed read or a changed source, 003 for a failed
// write or a commit that failed). Returns the exit status.
int EndCliJobAfterPass(JobFiles* files);

// For a job that ends before its pass, for a reason of quillon-cli's own:
// closes both streams and discards the output. The caller reports why
// afterwards. Returns the exit status of a failed job.
int EndCliJobBeforePass(JobFiles* files);
