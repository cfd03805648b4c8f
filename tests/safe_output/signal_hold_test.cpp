// Signals held back in the job's thread: one sent to the program meanwhile
// waits for the release, even while another thread of the program runs, as
// the counting line's does.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "signal_hold.h"
#include "thread_without_signals.h"

namespace {

volatile sig_atomic_t signalTaken = 0;

void OnSignal(int) {
    signalTaken = 1;
}

TEST(SignalHold, ASignalSentWhileHeldWaitsForTheReleaseWhateverThreadsRun) {
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction previousAction;
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previousAction), 0);

    std::mutex mutex;
    std::condition_variable stopped;
    bool stop = false;
    std::thread other = StartThreadTakingNoSignals([&] {
        std::unique_lock<std::mutex> lock(mutex);
        stopped.wait(lock, [&] { return stop; });
    });

    sigset_t previous;
    HoldSignals(&previous);
    kill(getpid(), SIGUSR1);
    // A thread that could take it would run the handler at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(signalTaken, 0) << "another thread took the signal while it was held";
    ReleaseSignals(&previous);
    EXPECT_EQ(signalTaken, 1) << "the held signal never arrived";

    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    stopped.notify_one();
    other.join();
    sigaction(SIGUSR1, &previousAction, nullptr);
}

}  // namespace
