// Paths as Windows takes them, for both front ends. Inside the programs a
// path is UTF-8 text; it crosses into Windows as wide characters, so that
// every name works and none is replaced by a look-alike in the ANSI code
// page, and at any length.
#pragma once

#include <windows.h>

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
