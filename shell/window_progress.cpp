// The progress display that the passes report to, drawn at once because the
// window's thread pumps no messages while a pass or a pause runs.
#include "window_progress.h"

#include <windows.h>
#include <commctrl.h>

#include "bar_throttle.h"
#include "texts.h"
#include "window_handles.h"

namespace {

BarThrottle barThrottle = BAR_AT_START;

uint32_t ReadTickCount() {
    return GetTickCount();
}

void SendToBar(int32_t position) {
    SendMessageA(windowHandles.progressBar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    // Nothing would paint the bar before the job ends otherwise.
    UpdateWindow(windowHandles.progressBar);
}

}  // namespace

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
    SetWindowPercentText(PERCENT_AT_REST_TEXT);
    SetWindowBarPosition(0);
}
