// The ProgressDisplay of quillon-cli: "quillon-cli: [#####-----]  50%" on
// standard error, redrawn in place. The engine's position is the window's
// 32-bit running total, which stops growing on large texts (at 16 % for
// 100 MB); this display draws instead how much of the source file the pass
// has read, so that the bar reaches its end on every size.
#include "terminal_progress.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "console.h"
#include "platform_files.h"
#include "progress.h"
#include "signal_hold.h"

namespace {

constexpr int BAR_WIDTH = 40;
constexpr int NO_POSITION = -1;
constexpr char COUNTING_LINE[] = "\rquillon-cli: comptage de la source…";
// The engine calls at every byte; the source's position is looked at once in
// this many calls, which is still far more often than the eye can tell.
constexpr uint32_t CALLS_PER_LOOK = 4096;

// The position on the terminal now, or NO_POSITION when no bar is drawn, and
// the length of whatever line is drawn.
int drawnPosition = NO_POSITION;
std::size_t drawnLength = 0;
uint32_t callsBeforeLook = 1;
int64_t sourceSize = -1;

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
    if (!stopped) DrawLine(COUNTING_LINE);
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

// The share of the source read so far; the end (100) is only drawn once the
// pass says it has finished, since the last block read is still being coded.
int ShareOfSourceRead() {
    if (sourceSize < 0) sourceSize = FileSizeOf(appState.inputStream);
    const int64_t position = ReadPositionOf(appState.inputStream);
    if (sourceSize <= 0 || position < 0) return 0;
    const int64_t share = position * 100 / sourceSize;
    return static_cast<int>(share > 99 ? 99 : share);
}

void FollowPass(int32_t /*position*/) {
    if (--callsBeforeLook != 0) return;
    callsBeforeLook = CALLS_PER_LOOK;
    DrawBar(ShareOfSourceRead());
}

// Sent once, with "100%", when the pass has finished.
void DrawFinished(const char* /*text*/) {
    DrawBar(100);
}

void IgnorePercentText(const char* /*text*/) {}

constexpr ProgressDisplay TERMINAL_PROGRESS = {FollowPass, DrawFinished};
// Takes no positions, so that the passes make no call at their advances.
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
    callsBeforeLook = 1;
    sourceSize = -1;
}
