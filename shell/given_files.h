// Files given to the program the ways Windows gives them: named on its
// command line (a double-click on a container, "Ouvrir avec", a file dropped
// on the program's icon) or dropped on its window. A container starts the
// decryption with it as the source, any other file the encryption; the job
// then goes on from its save dialog exactly as from its button.
#pragma once

#include <windows.h>
#include <shellapi.h>

// Posted to the main window by WinMain when the command line names a file.
constexpr UINT WM_OPEN_GIVEN_FILE = WM_APP + 1;

// Called once by WinMain with the main window: takes the file that the
// command line names, if any, and posts WM_OPEN_GIVEN_FILE for it, so that
// its job starts from the message loop as a button's does. The window takes
// drops from then on.
void TakeFilesGivenToTheProgram(HWND window);

// WM_OPEN_GIVEN_FILE: the command line's file.
void OnCommandLineFile(HWND window);

// WM_DROPFILES: the first file dropped. A drop during a job is ignored.
void OnDropFiles(HWND window, HDROP drop);

// Runs one of the two workflows (workflows.h) as the job of the moment:
// drops that arrive while it runs, from a dialog's loop or queued during a
// pause, are ignored, and so are clicks and keys (busy_window.h).
void RunJob(void (*workflow)(HWND window), HWND window);
