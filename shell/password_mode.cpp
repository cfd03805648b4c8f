// The password flag and its check box: the box shows what the next
// encryption does.
#include "password_mode.h"

#include <windows.h>

#include "quillon_engine.h"
#include "repaint.h"
#include "window_handles.h"

void TogglePasswordMode() {
    appState.passwordMode = appState.passwordMode == PASSWORD_MODE_OFF ? PASSWORD_MODE_ON : PASSWORD_MODE_OFF;
    // The automatic box has flipped its own mark already; setting it from
    // the flag keeps the two together whatever happened before.
    ShowPasswordMode();
}

void ShowPasswordMode() {
    const WPARAM mark = appState.passwordMode == PASSWORD_MODE_ON ? BST_CHECKED : BST_UNCHECKED;
    SendMessageW(windowHandles.passwordCheckBox, BM_SETCHECK, mark, 0);
    RepaintNow(windowHandles.passwordCheckBox);
}
