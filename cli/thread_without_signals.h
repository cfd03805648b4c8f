// Threads that quillon-cli starts beside the job's own: they take no signal,
// so that the job's thread alone takes every one (its handlers are in
// interruption_linux.cpp), and a signal the job holds back while the safe
// output names a file waits for the whole program. A process-wide signal
// goes to any thread that does not block it.
#pragma once

#include <thread>
#include <utility>

#include "signal_hold.h"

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
