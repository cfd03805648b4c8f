// The ProgressDisplay of quillon-cli: "quillon-cli: [#####-----]  50%" on
// standard error, redrawn in place, from the share of the source the engine
// says the pass has read.
#include "terminal_progress.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "cli_texts.h"
#include "console.h"
#include "progress.h"
#include "thread_without_signals.h"

namespace {

constexpr int BAR_WIDTH = 40;
constexpr int NO_POSITION = -1;

// The position on the terminal now, or NO_POSITION when no bar is drawn, and
// the length of whatever line is drawn.
int drawnPosition = NO_POSITION;
std::size_t drawnLength = 0;

// The counting line is drawn by a thread of its own, as the count runs in
// the engine without a call to the display. It takes no signal, so that
// holding them in the job's thread holds them for the whole program.
std::mutex countingMutex;
std::condition_variable countingStopped;
bool countingOver = true;
std::thread countingNotice;

void DrawLine(const std::string& line) {
    WriteText(ConsoleStream::Error, line);
    drawnLength = line.size() - 1;
}

void ShowCountingLineAfterDelay() {
    std::unique_lock<std::mutex> lock(countingMutex);
    const bool stopped = countingStopped.wait_for(lock, std::chrono::milliseconds(COUNTING_NOTICE_DELAY_MS),
                                                  [] { return countingOver; });
    if (!stopped) DrawLine("\rquillon-cli: " + CliText(Message::CountingSource));
}

void StopCountingNotice() {
    if (!countingNotice.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(countingMutex);
        countingOver = true;
    }
    countingStopped.notify_one();
    countingNotice.join();
}

void DrawBar(int shown) {
    if (shown <= drawnPosition) return;
    StopCountingNotice();
    const int filled = shown * BAR_WIDTH / 100;
    std::string line = "\rquillon-cli: [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(BAR_WIDTH - filled), '-');
    line += "] ";
    if (shown < 100) line += ' ';
    if (shown < 10) line += ' ';
    line += std::to_string(shown) + "%";
    // The counting line is shorter than the bar, which covers it.
    DrawLine(line);
    drawnPosition = shown;
}

void DrawShareRead(int32_t percent) {
    DrawBar(percent);
}

// Sent once, with "100%", when the pass has finished.
void DrawFinished(const char* /*text*/) {
    DrawBar(100);
}

void IgnorePercentText(const char* /*text*/) {}

// Neither takes positions, so that the passes make no call at their
// advances: the engine's is its 32-bit running total, which stops growing on
// large texts (at 16 % for 100 MB), and the bar draws the share read instead.
constexpr ProgressDisplay TERMINAL_PROGRESS = {nullptr, DrawFinished, DrawShareRead};
constexpr ProgressDisplay QUIET_PROGRESS = {nullptr, IgnorePercentText};

}  // namespace

const ProgressDisplay* ChooseProgressDisplay(bool quiet) {
    return !quiet && StandardErrorIsTerminal() ? &TERMINAL_PROGRESS : &QUIET_PROGRESS;
}

void AnnounceCounting() {
    if (appState.progressDisplay != &TERMINAL_PROGRESS || countingNotice.joinable()) return;
    countingOver = false;
    countingNotice = StartThreadTakingNoSignals(ShowCountingLineAfterDelay);
}

void ClearProgressLine() {
    StopCountingNotice();
    if (drawnLength != 0) WriteText(ConsoleStream::Error, "\r" + std::string(drawnLength, ' ') + "\r");
    drawnLength = 0;
    drawnPosition = NO_POSITION;
}
