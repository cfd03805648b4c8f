// The progress display that the passes report to, drawn at once because the
// window's thread pumps no messages while a pass or a pause runs.
#include "window_progress.h"

#include <windows.h>
#include <commctrl.h>

#include "texts.h"
#include "window_handles.h"

namespace {

constexpr int32_t BAR_MINIMUM = 0;
constexpr int32_t BAR_MAXIMUM = 100;

// Each position sent is painted at once, which takes milliseconds (2 to 5 ms
// under Wine on a software X server), while a pass moves the bar a hundred
// times in a fraction of a second: the bar takes a new position at most this
// often, 10 times a second, and its two ends at once.
constexpr DWORD BAR_REFRESH_INTERVAL_MS = 100;

// The bar starts at 0 when it is created.
int32_t lastGivenPosition = BAR_MINIMUM;  // as the engine gave it, unclamped
int32_t lastSentBarPosition = BAR_MINIMUM;
DWORD lastSentTime = 0;

// A position that differs from the last one given. The clock is read only
// here, about a hundred times a pass: a position held back by the interval
// waits for the next change (at the latest the pass's final 100).
[[gnu::noinline]] void TakeNewPosition(int32_t position) {
    lastGivenPosition = position;
    // The bar shows positions past its range as its ends, as it clamps them itself.
    if (position < BAR_MINIMUM) position = BAR_MINIMUM;
    if (position > BAR_MAXIMUM) position = BAR_MAXIMUM;
    if (position == lastSentBarPosition) return;
    const DWORD now = GetTickCount();
    const bool atAnEnd = position == BAR_MINIMUM || position == BAR_MAXIMUM;
    if (!atAnEnd && now - lastSentTime < BAR_REFRESH_INTERVAL_MS) return;
    lastSentTime = now;
    lastSentBarPosition = position;
    SendMessageA(windowHandles.progressBar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    // Nothing would paint the bar before the job ends otherwise.
    UpdateWindow(windowHandles.progressBar);
}

}  // namespace

// The engine calls this at every advance, millions of times a pass, and most
// advances leave the position as it was: that case is one comparison, with
// the rest out of line so that it sets up no stack frame.
void SetWindowBarPosition(int32_t position) {
    if (position != lastGivenPosition) TakeNewPosition(position);
}

void SetWindowPercentText(const char* text) {
    SetWindowTextA(windowHandles.percentLabel, text);
    // A pause follows "100%": repaint the label through a full paint cycle
    // now, so that the new text reaches the screen before the thread sleeps.
    RedrawWindow(windowHandles.percentLabel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void ResetProgressDisplay() {
    SetWindowPercentText(PERCENT_AT_REST_TEXT);
    SetWindowBarPosition(0);
}
