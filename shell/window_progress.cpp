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

#include <cstdio>
#include <io.h>

#include "bar_throttle.h"
#include "quillon_engine.h"
#include "texts.h"
#include "window_handles.h"

namespace {

// The engine calls at every character, and a look at the source's position
// asks the system (under Wine, its server): a pass looks about this many
// times, more than the bar has positions, and at most once in
// MIN_CALLS_PER_LOOK calls, since the position moves only by whole blocks.
constexpr int64_t LOOKS_PER_PASS = 256;
constexpr uint32_t MIN_CALLS_PER_LOOK = 16384;

BarThrottle barThrottle = BAR_AT_START;
uint32_t callsBeforeLook = 1;
uint32_t callsPerLook = MIN_CALLS_PER_LOOK;
// The source's size, asked once a pass (0: not yet, or unknown). A source
// that changes size fails the job anyway.
int64_t sourceSize = 0;

uint32_t ReadTickCount() {
    return GetTickCount();
}

void SendToBar(int32_t position) {
    SendMessageA(windowHandles.progressBar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    // Nothing would paint the bar before the job ends otherwise.
    UpdateWindow(windowHandles.progressBar);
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
        const int64_t calls = sourceSize / LOOKS_PER_PASS;
        callsPerLook = calls > MIN_CALLS_PER_LOOK ? static_cast<uint32_t>(calls) : MIN_CALLS_PER_LOOK;
    }
    const long long position = _ftelli64(source);
    if (position <= 0) return BAR_MINIMUM;
    const long long share = position * BAR_MAXIMUM / sourceSize;
    return share < BAR_MAXIMUM - 1 ? static_cast<int32_t>(share) : BAR_MAXIMUM - 1;
}

// What the passes call at every advance. A position at the bar's end comes
// when the pass has read everything, and from FinishProgress: it is shown.
void FollowPass(int32_t position) {
    if (position >= BAR_MAXIMUM) {
        SetWindowBarPosition(BAR_MAXIMUM);
        return;
    }
    if (--callsBeforeLook != 0) return;
    const int32_t share = ShareOfSourceRead();
    callsBeforeLook = callsPerLook;
    SetWindowBarPosition(share);
}

}  // namespace

const ProgressDisplay WINDOW_PROGRESS_DISPLAY = {FollowPass, SetWindowPercentText};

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
    SetWindowBarPosition(BAR_MINIMUM);
    // The next pass looks at its source, and asks its size, at its first advance.
    callsBeforeLook = 1;
    callsPerLook = MIN_CALLS_PER_LOOK;
    sourceSize = 0;
}
