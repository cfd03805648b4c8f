// The paths of the running job's two files, in wide characters. The window
// takes, opens and shows them with the wide calls of Windows, so that any
// name works (Łódź, 日本, an emoji) at any length, and none is replaced by a
// look-alike of the ANSI code page. appState's inputPath and outputPath, 260
// bytes of that code page, could hold neither; the engine opens no file and
// reads no path, so the window keeps its own here and leaves those empty.
#pragma once

#include <windows.h>

// The longest path Windows takes, with its NUL.
constexpr DWORD JOB_PATH_SIZE = 32768;

struct JobPaths {
    wchar_t input[JOB_PATH_SIZE];   // the source, as chosen or given
    wchar_t output[JOB_PATH_SIZE];  // the destination, as chosen
};

extern JobPaths jobPaths;
