// The main window's procedure: each message and command goes to its handler.
#include <windows.h>

#include "busy_window.h"
#include "commands.h"
#include "command_handling.h"
#include "given_files.h"
#include "info_panel.h"
#include "message_box.h"
#include "password_mode.h"
#include "running_job.h"
#include "window_handles.h"
#include "window_layout.h"
#include "workflows.h"

namespace {

// Owned by the window, which takes no click while it is open; the focus
// comes back to the button with the window's activation.
void OnAbout(HWND window) {
    ShowMessageBox(window, WindowText(Message::About), MB_OK | MB_ICONINFORMATION);
}

// The control that had the focus when the window was last left, as a
// dialog keeps it: the first button until the user moves it.
HWND focusWhenLeft = nullptr;

// Returns true when the activation is handled here, without the default
// handling, which would put the focus on the window itself.
bool OnActivate(HWND window, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && GetParent(focus) == window) focusWhenLeft = focus;
        return false;
    }
    // Minimized, the window keeps no focus of its own.
    if (HIWORD(wParam) != 0) return false;
    SetFocus(focusWhenLeft != nullptr && IsWindow(focusWhenLeft) ? focusWhenLeft : windowHandles.encryptButton);
    return true;
}

// Enter in the main window: the dialog-style handling of the message loop
// sends IDOK, since the window has no default button; Enter presses the
// control that has the focus, as Space does.
void OnEnter(HWND window) {
    const HWND focus = GetFocus();
    // The four controls that Tab reaches, and no label.
    if (focus != nullptr && GetParent(focus) == window && (GetWindowLongW(focus, GWL_STYLE) & WS_TABSTOP) != 0) {
        SendMessageW(focus, BM_CLICK, 0, 0);
    }
}

void OnCommand(HWND window, WORD commandId) {
    // Disabled while a box or dialog it owns is open: a click that still
    // reaches a button then (one another program sends) is not taken.
    if (!IsWindowEnabled(window)) return;
    switch (commandId) {
        case CMD_ENCRYPT:
            RunJob(OnEncrypt, window);
            break;
        case CMD_DECRYPT:
            RunJob(OnDecrypt, window);
            break;
        case CMD_ABOUT:
            OnAbout(window);
            break;
        case CMD_PASSWORD:
            TogglePasswordMode();
            break;
        case IDOK:
            OnEnter(window);
            break;
        default:  // also IDCANCEL, which Escape sends
            break;
    }
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HeldForTheJob(message, wParam)) return 0;
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_COMMAND:
            OnCommand(window, LOWORD(wParam));
            return 0;
        case WM_DROPFILES:
            OnDropFiles(window, reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_OPEN_GIVEN_FILE:
            OnCommandLineFile(window);
            return 0;
        case WM_ACTIVATE:
            if (OnActivate(window, wParam)) return 0;
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_DPICHANGED:
            OnDpiChanged(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            FitFileTitles();
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}
