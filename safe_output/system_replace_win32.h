// The system's replace of one file by another, as the safe output's commit
// calls it on Windows. Its documented half-way failures cannot be made on
// demand by any file system, so a test puts a function of its own in its
// place that leaves the files as the system says it does; nothing else
// changes it.
#pragma once

#include <windows.h>

using ReplaceFileCall = BOOL(WINAPI*)(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                                      LPVOID exclude, LPVOID reserved);

// ReplaceFileW unless a test says otherwise.
extern ReplaceFileCall systemReplaceFile;
