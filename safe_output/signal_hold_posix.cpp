// Holding signals back in the calling thread, for the safe output's naming
// and for the threads quillon-cli starts (cli/thread_without_signals.h).
#include "signal_hold.h"

#include <cerrno>
#include <pthread.h>

void HoldSignals(sigset_t* previous) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, previous);
}

void ReleaseSignals(const sigset_t* previous) {
    const int savedErrno = errno;
    pthread_sigmask(SIG_SETMASK, previous, nullptr);
    errno = savedErrno;
}
