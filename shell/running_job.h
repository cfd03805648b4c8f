// The job of the moment: one of the two workflows (workflows.h) run as the
// window's job. Its boxes and dialogs are owned by the main window, which
// takes no click while one is open, so jobs never nest: a job asked for
// while one runs (a click another program posts, a file dropped) is ignored.
#pragma once

#include <windows.h>

// Runs `workflow` as the job of the moment, unless a job runs already:
// drops that arrive while it runs, from a dialog's loop or queued during a
// pause, are ignored, and so are clicks and keys (busy_window.h).
void RunJob(void (*workflow)(HWND window), HWND window);

// True while a job runs.
bool IsJobRunning();
