// The main window while a job holds its thread, outside the job's dialogs:
// through the pauses and the pass it keeps painting itself and answering
// what the system and other programs send it, and takes no input. The
// user's clicks and keys are dropped, never replayed once the job has ended;
// a close asked for meanwhile (Alt+F4, the close box) comes after the job.
#pragma once

#include <windows.h>

// Paints what waits to be painted and answers the messages sent to the
// window, drops the clicks and keys that have come, keeping a close asked
// for. Messages posted to the window otherwise wait for the job's end.
void LetWindowLive();

// A pause of the job: waits `milliseconds`, living as LetWindowLive says.
void PauseJob(DWORD milliseconds);

// For the window procedure, at each message: true when the thread is inside
// one of the two above and `message` is one that must wait for the job (a
// command, a system command, a close); a close is then kept for the job's
// end, and the procedure returns 0 without acting on it.
bool HeldForTheJob(UINT message, WPARAM wParam);

// At the end of a job: drops the clicks and keys still queued, then closes
// `window` if a close was asked for during the job.
void EndJobInput(HWND window);
