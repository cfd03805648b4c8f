// Interruptions on Linux: every signal whose default action ends the
// process (SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGALRM, SIGXCPU, the real-time
// ones...) deletes the job's temporary file if it has a name, puts back a
// standard output file the final copy had begun to fill, and restores the
// terminal's echo, then ends the program as the signal would have, except
// that SIGQUIT ends it as SIGINT does: its default action dumps core, and a
// core file would hold the password.
#include "interruption.h"
#include "interruption_posix.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_texts.h"
#include "safe_output.h"

namespace {

// Those whose default action ends the process and that a handler may take
// (SIGKILL and SIGSTOP cannot be taken; SIGPIPE is ignored, so that a
// closed pipe fails a write instead). The real-time signals are added at
// run time, their range being the C library's.
constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,   SIGTERM, SIGSTKFLT,
                                  SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS};

// Read by the handler at any instant: each is whole before the atomic that
// tells the handler of it is set (lock-free atomics are safe in a handler,
// and order the plain stores before them for it).
std::atomic<SafeOutput*> pendingOutput{nullptr};
std::atomic<int> terminalDescriptor{-1};
struct termios terminalSettings;
std::atomic<int> copyDescriptor{-1};
off_t copyStartSize = 0;
char copyUndoneNotice[512];
std::size_t copyUndoneNoticeLength = 0;
bool handlersInstalled = false;

void OnInterruption(int signalNumber) {
    // Only async-signal-safe calls here.
    const int terminal = terminalDescriptor.load();
    if (terminal >= 0) tcsetattr(terminal, TCSANOW, &terminalSettings);
    const SafeOutput* output = pendingOutput.load();
    if (output != nullptr) RemoveSafeOutputFromSignalHandler(output);
    const int copy = copyDescriptor.load();
    if (copy >= 0 && ftruncate(copy, copyStartSize) == 0) {
        const ssize_t written = write(STDERR_FILENO, copyUndoneNotice, copyUndoneNoticeLength);
        (void)written;
    }
    const int ending = signalNumber == SIGQUIT ? SIGINT : signalNumber;
    signal(ending, SIG_DFL);
    raise(ending);
}

void InstallOn(int signalNumber, const struct sigaction& action) {
    struct sigaction previous;
    if (sigaction(signalNumber, nullptr, &previous) != 0) return;
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (previous.sa_handler != SIG_IGN) sigaction(signalNumber, &action, nullptr);
}

void InstallHandlers() {
    if (handlersInstalled) return;
    handlersInstalled = true;
    struct sigaction action = {};
    action.sa_handler = OnInterruption;
    // One handler at a time: a second signal waits until the first has
    // ended the program.
    sigfillset(&action.sa_mask);
    for (const int signalNumber : ENDING_SIGNALS) InstallOn(signalNumber, action);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) InstallOn(signalNumber, action);
}

}  // namespace

void PrepareForInterruptions() {
    InstallHandlers();
    signal(SIGPIPE, SIG_IGN);
}

void DiscardOnInterruption(SafeOutput* output) {
    InstallHandlers();
    pendingOutput.store(output);
}

void UndoOutputCopyOnInterruption(int descriptor) {
    InstallHandlers();
    copyDescriptor.store(-1);
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return;
    copyStartSize = status.st_size;
    const std::string notice = "quillon-cli: " + CliText(Message::OutputCopyUndone) + "\n";
    copyUndoneNoticeLength = std::min(notice.size(), sizeof copyUndoneNotice);
    std::memcpy(copyUndoneNotice, notice.data(), copyUndoneNoticeLength);
    copyDescriptor.store(descriptor);
}

void RestoreTerminalOnInterruption(int descriptor, const struct termios* settings) {
    InstallHandlers();
    if (descriptor >= 0) {
        terminalDescriptor.store(-1);
        terminalSettings = *settings;
    }
    terminalDescriptor.store(descriptor);
}

void ForbidCoreDumps() {
    const struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
