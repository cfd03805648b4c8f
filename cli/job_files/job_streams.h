// The streams of a quillon-cli job that are not files it names: the standard
// streams as the program found them, the unnamed scratch file through which
// standard output and standard input pass, and a descriptor a path names.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform_files.h"

constexpr int STANDARD_INPUT_DESCRIPTOR = 0;
constexpr int STANDARD_OUTPUT_DESCRIPTOR = 1;

// Called first thing: each of descriptors 0 to 2 that is closed is opened on
// the null device, so that no file the job opens becomes standard error (and
// takes its messages) or standard output. Remembers which were closed.
// Returns the first one that stays closed, the null device missing or
// refused (errno says why), or -1 when all three are open; the program must
// not go on then. Always -1 on Windows, which never gives a file a standard
// stream's place.
int OpenClosedStandardStreams();

// True when `descriptor` is not open, or is one of standard input (0),
// output (1) and error (2) that was closed when the program started.
bool DescriptorWasClosed(int descriptor);

// What standard input is, as OpenSourceFile would tell of a file: Stream
// for anything that can be read where it stands (a pipe, a file, a socket),
// NotRegular for a device (a terminal), Folder; Failed with errno set.
SourceOpening KindOfStandardInput();

// The folder for temporary files, as the scratch file finds it (UTF-8), and
// the setting that chooses it (TMPDIR; on Windows TMP).
std::string ScratchFolder();
extern const char SCRATCH_FOLDER_SETTING[];

// A new file with no name in the folder for temporary files (TMPDIR; the
// system's otherwise), open for reading and writing in binary mode. The
// system removes it when it is closed, however the program ends. Null with
// errno set when it cannot be made.
FILE* OpenScratchFile();

// The French reason why the last OpenScratchFile failed, leaving errno
// `error`: on Windows from the system's own error code (a missing folder, a
// full disk), which says more; `error`'s reason otherwise, and for a write
// into the scratch file that failed later.
std::string ReasonForScratchFailure(int error);

// A second stream on the file of `stream`, sharing its position, for a pass
// that closes the stream it is handed: the caller keeps the first. Null with
// errno set on failure.
FILE* SecondStreamOn(FILE* stream, const char* mode);

// Writes `size` bytes to `descriptor` where it stands, whatever it is (a
// pipe, a file opened for appending, a terminal, a non-blocking descriptor);
// an interrupted or a partial write goes on. False with errno set on failure.
bool WriteAllToDescriptor(int descriptor, const unsigned char* bytes, std::size_t size);

// The descriptor of this process that `path` names through the system
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N), or -1 when it names none.
int DescriptorNamedBy(const char* path);

// What keeps an open `descriptor` from taking the output, asked before the
// pass: EISDIR for a folder, EBADF for one opened for reading only; 0 when
// nothing does (on Windows, always).
int OutputDescriptorError(int descriptor);

// Standard input passes bytes unchanged from now on (no CR LF on Windows).
void SetStandardInputBinary();
