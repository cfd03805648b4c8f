// The progress display that the passes report to: the bar and the percentage
// over it show the share of the source read, which the engine reports after
// each block, drawn at once through the bar's throttle; at the same pace the
// window keeps answering through the pass, and through the count before it
// (busy_window.h).
#include "window_progress.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "bar_throttle.h"
#include "busy_window.h"
#include "quillon_engine.h"
#include "wide_text.h"
#include "window_handles.h"

namespace {

// The percentage before a job, in the width that "100%" takes.
constexpr char PERCENT_AT_REST_TEXT[] = "  0%";

BarThrottle barThrottle = BAR_AT_START;
// When the window last looked at its messages during the count or the pass.
DWORD lastAnswerTime = 0;

// From the performance counter: GetTickCount moves by steps of 15.6 ms on
// Windows, which would now and then time a paint of a tenth of a millisecond
// as that long (bar_throttle.h).
uint32_t ReadMillisecondClock() {
    static const LONGLONG countsPerMillisecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return frequency.QuadPart >= 1000 ? frequency.QuadPart / 1000 : 1;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<uint32_t>(now.QuadPart / countsPerMillisecond);
}

// The percentage says what the bar shows, in four characters as "  0%" and
// "100%" do. After the bar, which paints over it.
void SendToBar(int32_t position) {
    SendMessageA(windowHandles.progressBar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    // Painted now rather than at the window's next look at its messages.
    UpdateWindow(windowHandles.progressBar);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(position));
    SetWindowPercentText(percent);
}

// At the bar's pace, however often the engine calls.
void AnswerNowAndThen() {
    const DWORD now = GetTickCount();
    // Unsigned, so that the difference stays right when the clock wraps.
    if (now - lastAnswerTime < BAR_REFRESH_INTERVAL_MS) return;
    lastAnswerTime = now;
    KeepWindowAnswering();
}

void ShowShareRead(int32_t percent) {
    SetWindowBarPosition(percent);
    AnswerNowAndThen();
}

// A pass calls this once, with "100%", when it has finished. The input that
// came during the pass goes before any message box can take it.
void ShowPassFinished(const char* text) {
    SetWindowBarPosition(BAR_MAXIMUM);
    SetWindowPercentText(text);
    KeepWindowAnswering();
}

}  // namespace

// No positions: the engine's is its 32-bit running total, which stops growing
// on large texts (from about 26 MB on), and a call for each character would
// cost the pass a fifth of its time for nothing shown.
const ProgressDisplay WINDOW_PROGRESS_DISPLAY = {nullptr, ShowPassFinished, ShowShareRead, AnswerNowAndThen};

void SetWindowBarPosition(int32_t position) {
    GiveBarPosition(barThrottle, position, ReadMillisecondClock, SendToBar);
}

void SetWindowPercentText(const char* text) {
    SetWindowTextW(windowHandles.percentLabel, FromWindows1252(text).c_str());
    // Through a full paint cycle now, not at the window's next look at its
    // messages: the text reaches the screen with the bar's position.
    RedrawWindow(windowHandles.percentLabel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void ResetProgressDisplay() {
    SetWindowPercentText(PERCENT_AT_REST_TEXT);
    SetWindowBarPosition(BAR_MINIMUM);
}
