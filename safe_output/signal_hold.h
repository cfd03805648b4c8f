// Signals held back while the safe output gives a temporary file its name:
// a signal between the creation of the name and its record would end the
// program before the handler knew of the file, and leave it behind. A
// process-wide signal goes to any thread that does not block it, so the hold
// is only whole when no other thread can take one: every thread the program
// starts is started with all signals blocked, and keeps them so.
#pragma once

#include <thread>
#include <utility>

#if !defined(_WIN32)
#include <signal.h>

// Blocks every signal in the calling thread; `previous` receives its mask.
void HoldSignals(sigset_t* previous);

// Gives the calling thread the mask `previous` back, keeping errno; a held
// signal arrives then.
void ReleaseSignals(const sigset_t* previous);
#endif

// Starts `body` on a thread of its own that takes no signal: it inherits
// the mask held while it is created. (Windows has no signals to hold.)
template <typename Body>
std::thread StartThreadTakingNoSignals(Body body) {
#if defined(_WIN32)
    return std::thread(std::move(body));
#else
    struct Held {
        sigset_t previous;
        Held() { HoldSignals(&previous); }
        ~Held() { ReleaseSignals(&previous); }
    } held;
    return std::thread(std::move(body));
#endif
}
