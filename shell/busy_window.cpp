// The main window's messages while a job holds its thread: paint and sent
// messages are handled, moving and minimizing too, other input is dropped,
// a close waits for the job's end.
#include "busy_window.h"

#include "running_job.h"

namespace {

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

// What moves or minimizes the window, which the system does as for any
// window: a press on the title bar (a drag), on the minimize button or on
// the window's icon, a right click on the title bar, and Alt+Space, which
// opens the system menu. Its « Fermeture » comes back as a close, which
// waits.
bool MovesOrMinimizes(const MSG& message) {
    switch (message.message) {
        case WM_NCLBUTTONDOWN:
            return message.wParam == HTCAPTION || message.wParam == HTMINBUTTON || message.wParam == HTSYSMENU;
        case WM_NCRBUTTONUP:
            return message.wParam == HTCAPTION;
        case WM_SYSKEYDOWN:
            return message.wParam == VK_SPACE && (HIWORD(message.lParam) & KF_ALTDOWN) != 0;
        case WM_SYSCHAR:
            return message.wParam == L' ';
        default:
            return false;
    }
}

// Sent messages are answered inside PeekMessage, whatever its filter.
void DropInput() {
    MSG message;
    for (const MessageRange& range : INPUT_MESSAGES) {
        while (TakeMessage(&message, nullptr, range.first, range.last)) {
            if (AsksToClose(message)) {
                closeAsked = true;
            } else if (MovesOrMinimizes(message)) {
                // Alt+Space becomes the WM_SYSCHAR that opens the menu, taken by this loop.
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
}

void PaintWhatWaits() {
    MSG message;
    for (int i = 0; i < MAX_PAINTS_PER_LOOK && TakeMessage(&message, nullptr, WM_PAINT, WM_PAINT); ++i) {
        DispatchMessageW(&message);
    }
}

}  // namespace

bool TakeMessage(MSG* message, HWND window, UINT first, UINT last) {
    if (!PeekMessageW(message, window, first, last, PM_REMOVE)) return false;
    if (message->message != WM_QUIT) return true;
    PostQuitMessage(static_cast<int>(message->wParam));
    return false;
}

void KeepWindowAnswering() {
    DropInput();
    PaintWhatWaits();
}

void PauseJob(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        KeepWindowAnswering();
        // Unsigned, so that the difference stays right when the clock wraps.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return;
        // Wakes for what has come since the last look; posted messages left
        // in the queue do not wake it again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
}

bool HeldForTheJob(UINT message, WPARAM wParam) {
    if (!IsJobRunning()) return false;
    switch (message) {
        case WM_COMMAND:
            return true;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) != SC_CLOSE) return false;
            closeAsked = true;
            return true;
        case WM_CLOSE:
            closeAsked = true;
            return true;
        default:
            return false;
    }
}

bool CloseAskedDuringJob() {
    return closeAsked;
}

void EndJobInput(HWND window) {
    DropInput();
    if (!closeAsked) return;
    closeAsked = false;
    PostMessageW(window, WM_CLOSE, 0, 0);
}
