// What quillon-cli asks of the system about a job's files, beyond the C
// library and the sources that both front ends open (source_opening.h).
#pragma once

#include <cstdio>
#include <string>

#include "safe_output.h"
#include "source_opening.h"

// True when `path` names this process's standard input through the system
// (/dev/stdin, /dev/fd/0, /proc/self/fd/0, or any link that leads there):
// such a SOURCE is read where the descriptor stands, as "-" is, since opening
// the path anew would start a regular file over from its beginning, before
// what a password line took from it. Always false on Windows.
bool NamesStandardInput(const char* path);

// The reason why the last OpenSourceFile failed, leaving errno
// `error` (on Windows from the system's own error code, which says more).
std::string ReasonForOpenFailure(int error);

// The reason why OpenSafeOutput or CommitSafeOutput failed on
// `output`, leaving errno `error`.
std::string ReasonForOutputFailure(const SafeOutput& output, int error);

// The reason for a system's error code kept by the safe output
// (errno on Linux, GetLastError's code on Windows); empty for 0.
std::string ReasonForSystemCode(unsigned long code);

// fopen(path, "rb"), for a file the job reads once. On Windows paths are
// UTF-8, and may be of any length.
FILE* OpenForReading(const char* path);

// A stream that takes writes and keeps nothing, for a step of the engine that
// needs an output stream open but writes nothing to it.
FILE* OpenNullOutput();
