// Files opened and created through the wide functions, for both front ends,
// by paths in the forms windows_paths.h makes.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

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

// ERROR_SUCCESS when the file at `path` (UTF-8) could be deleted now, as a
// replace of it deletes it; otherwise why not (GetLastError of the open that
// asks for it): ERROR_SHARING_VIOLATION for a file another program holds
// open without letting it be deleted, ERROR_ACCESS_DENIED for a file the
// caller may not delete.
DWORD ErrorDeletingFile(const char* path);
