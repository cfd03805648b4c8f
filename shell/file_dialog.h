// The common open and save dialogs, as the choosers show them, in wide
// characters, with a guard for names too long for the dialogs themselves.
//
// The dialogs keep the full path of a typed name in buffers of the old limit
// of 260 characters (Wine's overflow then: a longer name typed into the open
// dialog crashed the program, and the save dialog gave up without a word).
// So the program checks such a name itself before the dialog sees it, as the
// dialog would (the file exists, the folder exists, the default extension,
// the question before replacing a file), and takes it in the dialog's place.
#pragma once

#include <windows.h>

enum class FileDialog { Open, Save };

// Shows the dialog, modal to `owner`, with `filter` (pairs of Windows-1252
// strings, `filterSize` bytes in all) and the default extension. On return
// `path` (JOB_PATH_SIZE characters) holds the chosen file's full path, or is
// empty: cancelled, or refused with a French message box already shown.
void AskForPath(HWND owner, FileDialog dialog, const char* filter, int filterSize, const wchar_t* defaultExtension,
                wchar_t* path);
