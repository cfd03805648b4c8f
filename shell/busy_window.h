// The main window while a job holds its thread, outside the job's dialogs:
// through the count, the pauses and the pass it keeps painting itself and
// answering what the system and other programs send it, and can be moved and
// minimized as any window; it takes no other input. The user's clicks and
// keys on the controls are dropped, never replayed once the job has ended; a
// close asked for meanwhile (Alt+F4, the close box, the system menu, another
// program) comes after the job, also when it was asked while one of the
// job's boxes or dialogs was open.
#pragma once

#include <windows.h>

// Paints what waits to be painted and answers the messages sent to the
// window; starts a move or a minimize that the user asks for with the title
// bar or the system menu; drops the other clicks and keys that have come,
// keeping a close asked for. Messages posted to the window otherwise wait for
// the job's end.
void KeepWindowAnswering();

// A pause of the job: waits `milliseconds`, answering as KeepWindowAnswering says.
void PauseJob(DWORD milliseconds);

// For the window procedure, at each message: true while a job runs and
// `message` is one that must wait for it (a command, a close, the system
// menu's close); a close is then kept for the job's end, and the procedure
// returns 0 without acting on it. Moving and minimizing are not held.
bool HeldForTheJob(UINT message, WPARAM wParam);

// True when a close was asked for during the job that runs: the job asks
// for nothing more (its choosers end as cancelled) and the window closes at
// its end.
bool CloseAskedDuringJob();

// PeekMessage with PM_REMOVE and a filter, which the system answers with
// WM_QUIT whatever the filter: a WM_QUIT found is posted again for the
// message loop, and the call returns false as when nothing matches.
bool TakeMessage(MSG* message, HWND window, UINT first, UINT last);

// At the end of a job: drops the clicks and keys still queued, then closes
// `window` if a close was asked for during the job.
void EndJobInput(HWND window);
