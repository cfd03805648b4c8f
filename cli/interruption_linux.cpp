// Interruptions on Linux: SIGINT, SIGTERM, SIGHUP and SIGQUIT delete
// the job's temporary file if it has a name and restore the terminal's echo,
// then end the program as the signal would have, except that SIGQUIT ends it
// as SIGINT does: its default action dumps core, and a core file would hold
// the password.
#include "interruption.h"
#include "interruption_posix.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "safe_output.h"

namespace {

constexpr int WATCHED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Read by the handler: only plain data, set before the handler can need it.
SafeOutput* volatile pendingOutput = nullptr;
volatile int terminalDescriptor = -1;
struct termios terminalSettings;
bool handlersInstalled = false;

void OnInterruption(int signalNumber) {
    // Only async-signal-safe calls here.
    if (terminalDescriptor >= 0) tcsetattr(terminalDescriptor, TCSANOW, &terminalSettings);
    const SafeOutput* output = pendingOutput;
    if (output != nullptr) RemoveSafeOutputFromSignalHandler(output);
    const int ending = signalNumber == SIGQUIT ? SIGINT : signalNumber;
    signal(ending, SIG_DFL);
    raise(ending);
}

void InstallHandlers() {
    if (handlersInstalled) return;
    handlersInstalled = true;
    struct sigaction action = {};
    action.sa_handler = OnInterruption;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : WATCHED_SIGNALS) sigaddset(&action.sa_mask, signalNumber);
    for (const int signalNumber : WATCHED_SIGNALS) {
        struct sigaction previous;
        sigaction(signalNumber, nullptr, &previous);
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (previous.sa_handler != SIG_IGN) sigaction(signalNumber, &action, nullptr);
    }
}

}  // namespace

void PrepareForInterruptions() {
    InstallHandlers();
    signal(SIGPIPE, SIG_IGN);
}

void DiscardOnInterruption(SafeOutput* output) {
    InstallHandlers();
    pendingOutput = output;
}

void RestoreTerminalOnInterruption(int descriptor, const struct termios* settings) {
    InstallHandlers();
    if (descriptor >= 0) {
        terminalDescriptor = -1;
        terminalSettings = *settings;
    }
    terminalDescriptor = descriptor;
}

void ForbidCoreDumps() {
    const struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
