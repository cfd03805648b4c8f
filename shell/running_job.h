// The job of the moment: one of the two workflows (workflows.h) run as the
// window's job. A job can start from inside another's message box, whose loop
// also delivers the window's messages, so jobs are counted, not flagged.
#pragma once

#include <windows.h>

// Runs `workflow` as the job of the moment: drops that arrive while it runs,
// from a dialog's loop or queued during a pause, are ignored, and so are
// clicks and keys (busy_window.h).
void RunJob(void (*workflow)(HWND window), HWND window);

// True while a job runs.
bool IsJobRunning();
