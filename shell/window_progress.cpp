// The progress display that the passes report to, drawn at once because the
// window's thread pumps no messages while a pass or a pause runs.
//
// The engine's position is its 32-bit running total, which stops growing on
// large texts (from about 26 MB on, it stays at 4 % for 800 MB); the bar
// shows instead how much of the source file the pass has read, as
// quillon-cli's bar does, so that it moves on every size.
#include "window_progress.h"

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <io.h>

#include "bar_throttle.h"
#include "quillon_engine.h"
#include "texts.h"
#include "window_handles.h"

namespace {

// The engine calls at every character, and anything more at each call than
// the test of a flag shows in the pass's time: with a count of calls kept in
// memory the passes took 9 to 13 % longer under Wine than with a display that
// only keeps the position, with the flag 1 and 4 % (bench/run, 100 MB). A
// timer of the system's thread pool raises the flag twice per interval of
// the bar's throttle, so that the throttle, not the timer's jitter, sets the
// pace; the next call then looks at the source, which asks the system.
constexpr DWORD LOOK_INTERVAL_MS = BAR_REFRESH_INTERVAL_MS / 2;

BarThrottle barThrottle = BAR_AT_START;
// Raised by ResetProgressDisplay, so that a pass looks at its first call,
// and then by the timer, on another thread; everything else runs on the
// window's thread.
std::atomic<bool> lookDue{false};
HANDLE lookTimer = nullptr;
// The source's size, asked at the pass's first look (0: not yet, or unknown).
// A source that changes size fails the job anyway.
int64_t sourceSize = 0;

uint32_t ReadTickCount() {
    return GetTickCount();
}

void SendToBar(int32_t position) {
    SendMessageA(windowHandles.progressBar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    // Nothing would paint the bar before the job ends otherwise.
    UpdateWindow(windowHandles.progressBar);
}

void CALLBACK RaiseLookDue(void*, BOOLEAN) {
    lookDue.store(true, std::memory_order_relaxed);
}

// Without a timer the bar shows only its ends: the pass goes on.
void StartLookTimer() {
    if (lookTimer != nullptr) return;
    if (!CreateTimerQueueTimer(&lookTimer, nullptr, RaiseLookDue, nullptr, LOOK_INTERVAL_MS, LOOK_INTERVAL_MS,
                               WT_EXECUTEDEFAULT))
        lookTimer = nullptr;
}

// Waits for a callback under way, so that none raises the flag afterwards.
void StopLookTimer() {
    if (lookTimer == nullptr) return;
    DeleteTimerQueueTimer(nullptr, lookTimer, INVALID_HANDLE_VALUE);
    lookTimer = nullptr;
}

// The share of the source read so far, in the bar's range. Its end is shown
// only when the pass says it has finished, since the last block read is
// still being coded. 64 bits, for sources over 2 GiB.
int32_t ShareOfSourceRead() {
    FILE* source = appState.inputStream;
    if (source == nullptr) return BAR_MINIMUM;
    if (sourceSize <= 0) {
        LARGE_INTEGER size;
        const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(source)));
        if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0) return BAR_MINIMUM;
        sourceSize = size.QuadPart;
    }
    const long long position = _ftelli64(source);
    if (position <= 0) return BAR_MINIMUM;
    const long long share = position * BAR_MAXIMUM / sourceSize;
    return share < BAR_MAXIMUM - 1 ? static_cast<int32_t>(share) : BAR_MAXIMUM - 1;
}

// Out of line, so that the call at every advance sets up no stack frame.
[[gnu::noinline]] void LookAtSource() {
    lookDue.store(false, std::memory_order_relaxed);
    StartLookTimer();
    SetWindowBarPosition(ShareOfSourceRead());
}

// What the passes call at every advance. The position is the engine's, which
// the bar does not show (see above).
void FollowPass(int32_t) {
    if (lookDue.load(std::memory_order_relaxed)) LookAtSource();
}

// A pass calls this once, with "100%", when it has finished (and then gives
// the position 100): the bar shows its end, and the pass's looks end.
void ShowPassFinished(const char* text) {
    StopLookTimer();
    lookDue.store(false, std::memory_order_relaxed);
    SetWindowBarPosition(BAR_MAXIMUM);
    SetWindowPercentText(text);
}

}  // namespace

const ProgressDisplay WINDOW_PROGRESS_DISPLAY = {FollowPass, ShowPassFinished};

void SetWindowBarPosition(int32_t position) {
    GiveBarPosition(barThrottle, position, ReadTickCount, SendToBar);
}

void SetWindowPercentText(const char* text) {
    SetWindowTextA(windowHandles.percentLabel, text);
    // A pause follows "100%": repaint the label through a full paint cycle
    // now, so that the new text reaches the screen before the thread sleeps.
    RedrawWindow(windowHandles.percentLabel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void ResetProgressDisplay() {
    sourceSize = 0;
    lookDue.store(true, std::memory_order_relaxed);
    SetWindowPercentText(PERCENT_AT_REST_TEXT);
    SetWindowBarPosition(BAR_MINIMUM);
}
