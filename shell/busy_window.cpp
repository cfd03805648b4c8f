// The main window's messages while a job holds its thread: paint and sent
// messages are handled, input is dropped, a close waits for the job's end.
#include "busy_window.h"

namespace {

// True while LetWindowLive, PauseJob or EndJobInput runs: a message handled
// then comes from the system or another program, in the middle of a job.
bool insideJob = false;
bool closeAsked = false;

// Bounds the paints of one look: a window that never validates itself
// would otherwise keep the loop going.
constexpr int MAX_PAINTS_PER_LOOK = 64;

struct MessageRange {
    UINT first, last;
};

// The user's input, as the window would receive it: keys, and mouse
// messages of the client and the non-client area (title bar, close box).
constexpr MessageRange INPUT_MESSAGES[] = {
    {WM_KEYFIRST, WM_KEYLAST},
    {WM_MOUSEFIRST, WM_MOUSELAST},
    {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
};

bool AsksToClose(const MSG& message) {
    const bool altF4 = message.message == WM_SYSKEYDOWN && message.wParam == VK_F4 &&
                       (HIWORD(message.lParam) & KF_ALTDOWN) != 0;
    const bool closeBox = message.message == WM_NCLBUTTONDOWN && message.wParam == HTCLOSE;
    return altF4 || closeBox;
}

// Sent messages are answered inside PeekMessage, whatever its filter.
void DropInput() {
    MSG message;
    for (const MessageRange& range : INPUT_MESSAGES) {
        while (PeekMessageW(&message, nullptr, range.first, range.last, PM_REMOVE)) {
            if (AsksToClose(message)) closeAsked = true;
        }
    }
}

void PaintWhatWaits() {
    MSG message;
    for (int i = 0; i < MAX_PAINTS_PER_LOOK && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) {
        DispatchMessageW(&message);
    }
}

// Marks the thread as inside the job for as long as it lives.
struct InsideJob {
    bool wasInside = insideJob;
    InsideJob() { insideJob = true; }
    ~InsideJob() { insideJob = wasInside; }
};

}  // namespace

void LetWindowLive() {
    const InsideJob inside;
    DropInput();
    PaintWhatWaits();
}

void PauseJob(DWORD milliseconds) {
    const InsideJob inside;
    const DWORD start = GetTickCount();
    for (;;) {
        LetWindowLive();
        // Unsigned, so that the difference stays right when the clock wraps.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return;
        // Wakes for what has come since the last look; posted messages left
        // in the queue do not wake it again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
}

bool HeldForTheJob(UINT message, WPARAM wParam) {
    if (!insideJob) return false;
    switch (message) {
        case WM_COMMAND:
            return true;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) closeAsked = true;
            return true;
        case WM_CLOSE:
            closeAsked = true;
            return true;
        default:
            return false;
    }
}

void EndJobInput(HWND window) {
    {
        const InsideJob inside;
        DropInput();
    }
    if (!closeAsked) return;
    closeAsked = false;
    PostMessageW(window, WM_CLOSE, 0, 0);
}
