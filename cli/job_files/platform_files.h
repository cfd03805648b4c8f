// What quillon-cli asks of the system about a job's files, beyond the C
// library: opening a source without blocking.
#pragma once

#include <cstdio>
#include <string>

#include "safe_output.h"

enum class SourceOpening {
    Opened,      // a regular file
    Stream,      // a pipe, or a socket handed in, opened: it can be read once only
    Failed,      // errno says why
    Folder,
    NotRegular,  // a device (or on Windows any file that is not on a disk)
    NoWriter,    // a named pipe that no program writes to
    Socket,      // a socket's name, which no program can open as a file
};

// Opens `path` for reading in binary mode. A regular file, a pipe or a socket
// is opened; a named pipe with no writer or a device is refused at once,
// never waited on.
SourceOpening OpenSourceFile(const char* path, FILE** stream);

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

// The French reason for a system's error code kept by the safe output
// (errno on Linux, GetLastError's code on Windows); empty for 0.
std::string ReasonForSystemCode(unsigned long code);

// fopen(path, "rb"), for a file the job reads once. On Windows paths are
// UTF-8, and may be of any length.
FILE* OpenForReading(const char* path);


// A stream that takes writes and keeps nothing, for a step of the engine that
// needs an output stream open but writes nothing to it.
FILE* OpenNullOutput();
