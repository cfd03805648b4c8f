// Signals held back while the safe output gives a temporary file its name:
// a signal between the creation of the name and its record would end the
// program before the handler knew of the file, and leave it behind. A
// process-wide signal goes to any thread that does not block it, so the hold
// is only whole when no other thread can take one: every thread the program
// starts must be started with all signals blocked, and keep them so (as
// quillon-cli's StartThreadTakingNoSignals starts them).
#pragma once

#if !defined(_WIN32)
#include <signal.h>

// Blocks every signal in the calling thread; `previous` receives its mask.
void HoldSignals(sigset_t* previous);

// Gives the calling thread the mask `previous` back, keeping errno; a held
// signal arrives then.
void ReleaseSignals(const sigset_t* previous);
#endif
