// The system's error codes that the programs use and that the SDK's
// winerror.h may not name yet (mingw-w64's does not): the values are the
// system's, given here once.
#pragma once

#include <windows.h>

// What the system has long returned for a folder where a file was expected.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif
