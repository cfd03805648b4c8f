// Opening a job's source, by both front ends: only what a job can read
// twice is taken as it is, and nothing is waited on (a named pipe with no
// writer, a device).
#pragma once

#include <cstdio>
#include <string>

// What came of opening a source.
enum class SourceOpening {
    Opened,      // a regular file (on Windows a file on a disk), read in place
    Stream,      // a pipe, or a socket handed in, opened: it can be read once only
    Failed,      // errno says why (on Windows LastSourceOpenError says more)
    Folder,
    NotRegular,  // a device (on Windows any file that is not on a disk)
    NoWriter,    // a named pipe that no program writes to
    Socket,      // a socket's name, which no program can open as a file
};

// Opens `path` for reading in binary mode, letting others read and write it
// (a job notices a change of its source). A regular file, a pipe or a socket
// is opened; a named pipe with no writer or a device is refused at once,
// never waited on. On Windows `path` is UTF-8, of any length, and only a
// file on a disk is opened. On Opened and Stream, *stream is the stream.
SourceOpening OpenSourceFile(const char* path, FILE** stream);

#if defined(_WIN32)
// The same for a path of wide characters, which a name that no UTF-8 can
// hold (a lone half of a surrogate pair) may need.
SourceOpening OpenSourceFile(const std::wstring& path, FILE** stream);

// The system's code (GetLastError) of the last OpenSourceFile that Failed or
// found a Folder (ERROR_INVALID_NAME for a path that cannot be made
// absolute); ERROR_SUCCESS otherwise.
unsigned long LastSourceOpenError();
#endif
