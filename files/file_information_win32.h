// What Windows tells of the file open on a handle, as the snapshots and the
// same-file test ask it. A file system may answer neither call (Wine does
// not, for a standard stream that a Linux shell redirected), which no file
// can be made to do on demand: a test puts functions of its own in their
// place; nothing else changes them.
#pragma once

#include <windows.h>

using FileInformationCall = BOOL(WINAPI*)(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);
using FileInformationExCall = BOOL(WINAPI*)(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information,
                                            DWORD size);

// GetFileInformationByHandle and GetFileInformationByHandleEx unless a test says otherwise.
extern FileInformationCall systemFileInformation;
extern FileInformationExCall systemFileInformationEx;
