// The common open and save dialogs, as the choosers show them, in wide
// characters. Their buffers stop at 260 characters, so a longer typed name is
// checked by the program itself as the dialog would check it (the file or
// folder exists, the default extension, the question before replacing a
// file) and taken in the dialog's place.
#pragma once

#include <windows.h>

enum class FileDialog { Open, Save };

// Shows the dialog, modal to `owner`, with `filter` (pairs of Windows-1252
// strings, `filterSize` bytes in all) and the default extension. On return
// `path` (JOB_PATH_SIZE characters) holds the chosen file's full path, or is
// empty: cancelled, or refused with a French message box already shown.
void AskForPath(HWND owner, FileDialog dialog, const char* filter, int filterSize, const wchar_t* defaultExtension,
                wchar_t* path);
