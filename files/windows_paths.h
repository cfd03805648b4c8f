// Paths as Windows takes them, for both front ends. Inside the programs a
// path is UTF-8 text; it crosses into Windows as wide characters, so that
// every name works and none is replaced by a look-alike in the ANSI code
// page, and at any length.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "utf16.h"

// The full path of `path` as GetFullPathNameW makes it, against the current
// folder; empty when the system cannot make one.
std::wstring FullPathName(const std::wstring& path);

// The form of `path` that the wide file functions take at any length, on
// every version of Windows: a path that fits the system's old limit as it is
// (a relative name, a device such as NUL or CON keep their meaning); a longer
// one made absolute and given the \\?\ prefix (\\?\UNC\ for a network share).
// Empty when the path cannot be made absolute.
std::wstring LongPathForm(const std::wstring& path);

// True when `path` names a device by the \\.\ prefix (\\.\COM1, a pipe).
bool HasDevicePrefix(const std::wstring& path);

// Length of the folder part of `path`, its last separator included ("C:" for
// a drive-relative name, 0 for a bare name in the current folder): where the
// last part starts.
std::size_t FolderLength(const std::wstring& path);

// True when the last part of `path` is a name that Windows keeps for a device
// in every folder: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 and LPT1
// to LPT9, COM and LPT with a superscript digit one, two or three (U+00B9,
// U+00B2, U+00B3), in any case and whatever the extension (NUL.txt is NUL). COM0, LPT0, COM10 and CONIN are plain names.
bool IsReservedDeviceName(const std::wstring& path);

// Opens the file at `path` (in any form LongPathForm gives) for reading,
// letting others read and write it: a job notices a change of its source.
// INVALID_HANDLE_VALUE, with GetLastError saying why, when it cannot.
HANDLE OpenSharedForReading(const std::wstring& path);

// How a stream made over a handle uses it; the handle must allow as much.
enum class StreamMode { Read, Write, ReadWrite };

// A binary stream over `handle`, which it owns from then on: closing the
// stream closes the handle. Null, the handle closed and GetLastError set,
// when no stream can be made.
FILE* StreamOverHandle(HANDLE handle, StreamMode mode);

// Creates a file of a name nobody uses yet in `folder` (a path ending in a
// separator, "C:", or empty for the current folder): CREATE_NEW makes the
// choice of name and the creation one step, so two jobs never share the
// file. Others may only delete it. Its path, in the form LongPathForm gives,
// goes to *path. INVALID_HANDLE_VALUE with GetLastError set when no file can
// be made, ERROR_FILENAME_EXCED_RANGE when the path would reach `pathLimit`.
HANDLE CreateTemporaryFileIn(const std::wstring& folder, DWORD access, DWORD flagsAndAttributes,
                             std::size_t pathLimit, std::wstring* path);

// What came of opening a job's source.
enum class SourceFileOpening { Opened, Failed, Folder, NotADiskFile };

// Opens the file at `path` as a job's source, in the form it takes at any
// length: shared for reading (OpenSharedForReading), and only a file on a
// disk, since a job reads its source twice. Opening a pipe or a device here
// does not wait; reading it would. On Opened, *stream is the binary stream
// over it. On Failed and Folder, *error is the system's code (ERROR_INVALID_NAME
// for a path that cannot be made absolute); Folder is a folder, which Windows
// refuses with "access denied".
SourceFileOpening OpenSourceForReading(const std::wstring& path, FILE** stream, DWORD* error);
