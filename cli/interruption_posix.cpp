// Interruptions on POSIX systems: SIGINT, SIGTERM, SIGHUP and SIGQUIT delete
// the job's temporary file and restore the terminal's echo, then end the
// program as the signal would have.
#include "interruption.h"
#include "interruption_posix.h"

#include <csignal>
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
    SafeOutput* output = pendingOutput;
    if (output != nullptr && !output->direct && output->temporaryPath[0] != '\0') {
        unlink(output->temporaryPath);
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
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
