// What quillon-cli asks of the system about a job's files, beyond the C
// library and the sources that both front ends open (source_opening.h).
#pragma once

#include <cstdio>
#include <string>

#include "safe_output.h"
#include "source_opening.h"

// The reason why the last OpenSourceFile failed, leaving errno
// `error` (on Windows from the system's own error code, which says more).
std::string ReasonForOpenFailure(int error);

// The reason why OpenSafeOutput or CommitSafeOutput failed on
// `output`, leaving errno `error`.
std::string ReasonForOutputFailure(const SafeOutput& output, int error);

// The reason for the system's own error code `code` (on Windows,
// GetLastError's), or "" (elsewhere there is none).
std::string ReasonForSystemCode(unsigned long code);

// fopen(path, "rb"), for a file the job reads once. On Windows paths are
// UTF-8, and may be of any length.
FILE* OpenForReading(const char* path);

// A stream that takes writes and keeps nothing, for a step of the engine that
// needs an output stream open but writes nothing to it.
FILE* OpenNullOutput();
