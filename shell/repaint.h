// Painting the window while a job holds its thread, which handles no message
// until the job ends.
#pragma once

#include <windows.h>

// Paints `window` and every control in it now, as they stand: a dialog that
// has just closed over them leaves no picture behind (UpdateWindow paints
// the window alone, not its controls).
inline void RepaintNow(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
